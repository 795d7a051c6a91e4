#pragma once

#include "codelist/taginfo.h"
#include "exchange/positioncounting.h"
#include "exchange/qdpxparse.h"
#include "segments/tagwriter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

class NarrowCodePage;

// A document made from a text source of a project: its file name, its text with tags, and
// its memo (the source's description and the notes on it, lines apart by LF).
struct ImportedDocument {
    QString fileName;
    QString text;
    qsizetype codings = 0;
    QString memo;
    // How the project counted its selections' positions (see detectCounting).
    PositionCounting counting = PositionCounting::CodePoints;
};

// What a project gives Tessmark.
struct ImportedProject {
    TTagArray tags;
    QList<ImportedDocument> documents;
    // Selections on pictures, PDF pages, audio and video, and codings of whole sources.
    qsizetype skippedSelections = 0;
    // Codings that overlapped another of the same code and were joined with it: a code's
    // tags cannot overlap themselves.
    qsizetype mergedCodings = 0;
    // Everything else left out, in the order of the project file.
    QList<SkippedPart> skippedParts;
    // What the import changed or found that the user should know, a sentence each: codes
    // renamed or given new tags, tags that a source's text holds.
    QStringList warnings;
};

// One sentence naming how many of each kind the import left out (sources with their names)
// and the skipped selections; empty when nothing was left out.
QString skippedMessage(const ImportedProject& project);

// Where the import gets the texts that a parsed project's sources and notes name.
struct SourceTexts {
    // Whether the text of `source`, one with only a rich text file, can be read: where it
    // cannot, or this is not given, the source is skipped with its codings.
    std::function<bool(const ParsedSource& source)> readsRichText;
    // The plain text of `source` (see sourceText); throws AppError when it cannot be read.
    std::function<QString(const ParsedSource& source)> text;
    // The text of `note` (see noteText); empty when it cannot be read. Without it, notes
    // add nothing to the memos.
    std::function<QString(const ParsedSource& note)> noteText;
};

// A parsed project imported but for writing its documents' tags: what it gives, its
// documents' texts left empty, and for each document the source it is made from and its
// codings in code points of that source's plain text.
struct ImportedCodings {
    ImportedProject project;
    QList<qsizetype> sources; // one per document, an index into ParsedProject::sources
    QList<QList<TagSpan>> spans;
};

// Imports `parsed`: the code list as codeListFromCodebook makes it (keeping what the
// project's Tessmark code list note says, tags that would not read back made anew), and for
// every source whose text `texts` reads a document named after it (unique regardless of
// case), its codings in code points under the counting that fits its text (see
// detectCounting and inCodePoints; Tessmark's own projects count code points), the codings of
// one code that overlap joined (see joinOverlaps), and its memo. `read(document, plain)` is
// handed each document's plain text as it is read, to keep it where the caller will. Texts
// are read in the order of the sources. Throws AppError at the line of parsed.place for a
// selection outside its text under every counting or a coding of a code the codebook lacks,
// and what `texts` throws.
ImportedCodings
importCodings(const ParsedProject& parsed, const NarrowCodePage& narrow, const SourceTexts& texts,
              const std::function<void(qsizetype document, QString& plain)>& read = {});

// Hands `plain` with the tags of the codes of `tags` around `spans` written in (the edits of
// tagInsertions, see forEachEditedPiece) to `piece` a part at a time, in order, without
// copying the text whole.
void writeTagsInto(const QString& plain, const QList<TagSpan>& spans, const TTagArray& tags,
                   const std::function<void(QStringView)>& piece);

// Imports `parsed` as importCodings does, every document's text with its tags written in;
// each source's text is read once.
ImportedProject importProject(const ParsedProject& parsed, const NarrowCodePage& narrow,
                              const SourceTexts& texts);
