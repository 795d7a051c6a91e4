#pragma once

#include "document/charattributes.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QTextCharFormat>
#include <QTextCursor>

#include <optional>

class NarrowCodePage;
class QTextDocument;

// Puts the runs of a file's text into a document at its end, as the readers of RTF, Word and
// OpenDocument files do: text with equal attributes goes in as one piece, the formats of the
// few sets of attributes a document alternates between are made once, and the number of
// distinct font sizes is kept within what an editor can lay out. "\n" breaks the paragraph.
class RunInserter {
public:
    explicit RunInserter(QTextDocument& document);
    // Gathers the runs into the text alone instead, as a document's text would hold them (see
    // takeText), with room for `capacity` characters.
    explicit RunInserter(qsizetype capacity);
    ~RunInserter() { flush(); }
    RunInserter(const RunInserter&) = delete;
    RunInserter& operator=(const RunInserter&) = delete;

    // Appends `text` in `attributes`.
    void append(QStringView text, const CharAttributes& attributes);

    // Appends `bytes` decoded by `decoder` in `attributes`, as append does with the text they
    // decode to; without a document, ASCII text goes in without a string of its own.
    void appendDecoded(QByteArrayView bytes, const NarrowCodePage& decoder,
                       const CharAttributes& attributes);

    // Writes what was gathered so far into the document.
    void flush();

    // The text gathered without a document: the runs as inserting them into one would make
    // its text, every paragraph break it makes of them (CR LF, a lone CR or LF, U+2029, U+FDD0,
    // U+FDD1, within one run) written CR LF.
    QString takeText();

    // The size a run of `points` gets: itself while the document has fewer than 256 sizes or
    // uses it already, else the nearest size in use. Laying out a document with thousands of
    // distinct font sizes takes Qt minutes, and no reader needs that many.
    double usableSize(double points);

private:
    // Starts a run when `attributes` differ from the current one's.
    void startRun(const CharAttributes& attributes);
    const QTextCharFormat& formatFor(const CharAttributes& attributes);

    std::optional<QTextCursor> m_cursor; // none: into m_plain
    QString m_plain;
    bool m_afterCr = false; // the run so far ends with a CR (without a document)
    QString m_text;
    CharAttributes m_textAttributes;
    bool m_started = false;
    QList<std::pair<CharAttributes, QTextCharFormat>> m_formats;
    QList<double> m_sizes;
};
