#pragma once

#include "segments/codeddocument.h"

#include <QList>
#include <QString>

// Where a stretch of a comparison's shared text (the open document without its tags, in code
// points) lies in the document as the editor had it then.
class SharedPlaces {
public:
    SharedPlaces() = default;
    // The shared text `text` of a document, its tags and leftover tags `removed` (any
    // order), as the editor's text was at `revision`.
    SharedPlaces(QString text, QList<TextRange> removed, quint64 revision);

    // The revision of the editor's text the places are of.
    quint64 revision() const { return m_revision; }
    // The document's UTF-16 range of the shared text's code points [start, end): the start
    // after a tag that stands there, the end before one.
    TextRange documentRange(qint64 start, qint64 end) const;

private:
    QString m_text;
    QList<TextRange> m_removed; // sorted by start
    quint64 m_revision = 0;
};
