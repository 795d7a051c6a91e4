#pragma once

#include "agreement/differences.h"
#include "agreement/figures.h"
#include "codelist/taginfo.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QTreeWidget;

// What Compare Coding shows: the figures of each code for the open document against another
// coder's copy ("Agreement"), and every stretch where they differ ("Differences"), a click on
// one selecting it in the editor.
class AgreementPane : public QWidget {
    Q_OBJECT

public:
    explicit AgreementPane(QWidget* parent = nullptr);

    // Shows the figures of the first two coders and the differences of all of them.
    void show(const TTagArray& tags, const SharedCoding& shared, const AgreementFigures& figures,
              const QList<Difference>& differences, const CodePointPlaces& places,
              const QStringList& coderNames);

    // Empties the lists, `heading` saying why (a comparison made with another code list
    // names codes by entries the table no longer holds).
    void clear(const QString& heading);
    // The code table of what is shown; empty when nothing is.
    const TTagArray& shownCodes() const { return m_tags; }

    QTreeWidget* figures() const { return m_figures; }
    QTreeWidget* differences() const { return m_differences; }

Q_SIGNALS:
    // The user chose the difference over the shared text's code points [start, end).
    void differenceChosen(qint64 start, qint64 end);

private:
    TTagArray m_tags;
    QLabel* m_heading;
    QTreeWidget* m_figures;
    QTreeWidget* m_differences;
    QList<CodePointRange> m_stretches;
};
