#pragma once

#include "agreement/sharedcoding.h"

#include <QList>
#include <QString>

#include <vector>

// A stretch where the coders differ on a code: some coded every character of it, the others
// none, and the stretches beside it are coded by other coders.
struct Difference {
    qint32 code = 0;
    CodePointRange stretch;
    QList<qsizetype> coders; // the coders who coded it, by index, in order
};

// Every stretch of `shared` where the coders differ, code by code in list order, each code's in
// text order.
QList<Difference> findDifferences(const SharedCoding& shared);

// Finds places in a text by code point: a mark every few thousand code points, so that a
// place costs a walk of at most that many from the mark before it.
class CodePointPlaces {
public:
    explicit CodePointPlaces(const QString& text);

    // The UTF-16 index of code point `point` (the text's size past its end).
    qsizetype unitAt(qint64 point) const;
    // The line, from 1, that code point `point` lies on; CR LF, CR and LF each end a line.
    qsizetype lineAt(qint64 point) const;
    // The text of the code points [start, end).
    QString textOf(const CodePointRange& stretch) const;

private:
    struct Mark {
        qsizetype unit = 0;
        qsizetype line = 1;
    };
    Mark walk(qint64 point) const;

    const QString& m_text;
    std::vector<Mark> m_marks; // the place of code point i * kEvery
};
