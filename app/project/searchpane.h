#pragma once

#include "project/projectsearch.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// One hit of Find in Project, with the document it is in.
struct ProjectHit {
    qsizetype document = 0; // index in the project
    QString documentName;
    SearchHit hit;
    // As a retrieved row's: the project it was found in and the document's file.
    quint64 project = 0;
    QString documentPath;
};

// Find in Project: what to find (text, or an expression in the code lists' dialect), and
// every hit with its document, line and the text around it. The window runs the search.
class SearchPane : public QWidget {
    Q_OBJECT

public:
    explicit SearchPane(QWidget* parent = nullptr);

    SearchQuery query() const;

    void clearHits(const QString& status);
    void appendHits(const QList<ProjectHit>& hits);
    // A row after the hits of the document shown as `documentName`, saying that only its
    // first `listed` places are listed.
    void appendCut(const QString& documentName, qsizetype listed);
    void finishHits(const QString& status);

    QLineEdit* input() const { return m_input; }
    QTreeWidget* list() const { return m_list; }

Q_SIGNALS:
    void findRequested();
    void hitChosen(const ProjectHit& hit);

private:
    QLineEdit* m_input;
    QCheckBox* m_expression;
    QCheckBox* m_matchCase;
    QPushButton* m_find;
    QLabel* m_status;
    QTreeWidget* m_list;
    QList<ProjectHit> m_hits;
};
