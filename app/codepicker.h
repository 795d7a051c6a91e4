#pragma once

#include "codelist/taginfo.h"

#include <QDialog>
#include <QIcon>
#include <QKeySequence>
#include <QList>

class QLineEdit;
class QListWidget;

// The keys that open the code picker from anywhere in the window, the editor included.
inline const QKeySequence kPickCodeKeys{Qt::CTRL | Qt::Key_K};

// Finds a code by typing: the list shows the codes in tree order, and what is typed keeps
// those whose name or abbreviation holds it (letter case aside). Enter, or a double-click,
// chooses the highlighted code: the dialog closes, stands for that entry (codeEntryOf) and
// says codeChosen. Escape closes it choosing nothing.
class CodePicker : public QDialog {
    Q_OBJECT

public:
    CodePicker(const TTagArray& tags, const QList<QIcon>& images, QWidget* parent = nullptr);

    QLineEdit* filter() const { return m_filter; }
    QListWidget* list() const { return m_list; }

Q_SIGNALS:
    void codeChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMatches(const QString& typed);
    void choose();

    TTagArray m_tags;
    QLineEdit* m_filter;
    QListWidget* m_list;
};
