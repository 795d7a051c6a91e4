#pragma once

#include "exchange/qdpximport.h"
#include "exchange/qdpxparse.h"
#include "zip/ziparchive.h" // kMaxUnpackedBytes

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>

class NarrowCodePage;

// A REFI-QDA project archive read for an import (see readProjectArchive), its project file
// parsed (parseProjectFile) and imported (importCodings) from the archive's files: opening it
// reads and checks the whole archive, then keeps what its documents need but their texts (but for
// small ones, up to a quarter of the budget together), which are read from the archive again
// one at a time, so that an import holds one large source at a time. Everything the archive
// unpacks, the Word and OpenDocument files in it included, draws on one budget of
// `maxUnpacked` bytes.
class ProjectArchive {
public:
    // Throws AppError as readProjectArchive does.
    ProjectArchive(const QByteArray& bytes, const QString& fileName, const NarrowCodePage& narrow,
                   qint64 maxUnpacked = kMaxUnpackedBytes, const RichTextReader& readRichText = {});
    ~ProjectArchive();
    ProjectArchive(const ProjectArchive&) = delete;
    ProjectArchive& operator=(const ProjectArchive&) = delete;

    // What the project gives, the documents' texts left empty.
    const ImportedProject& project() const;

    // Hands the text with tags of the document at `index` to `piece` a part at a time, in
    // order; throws AppError where the archive cannot be read again.
    void documentText(qsizetype index, const std::function<void(QStringView)>& piece);

private:
    struct State;
    std::unique_ptr<State> m;
};

// Reads the REFI-QDA project archive `bytes` from the file `fileName`: the code list as
// codeListFromCodebook makes it (keeping what the project's Tessmark code list note says),
// and for every text source (a plain-text file of the archive, inline plain text, or the
// plain-text representation of a PDF) a document with every coding written as its code's
// tags (see textWithTags). A source's file is "internal://NAME" in the archive's "sources"
// folder, or a path inside the archive with or without "sources/" before it; its text is
// UTF-8 with or without a signature; a source without a name takes its file's. A source with
// only a rich text file is read by `readRichText` where it knows the file, its paragraphs
// apart by LF for the selections' positions, and skipped otherwise. A source's positions
// are read in the counting under which its selections fit its text (see detectCounting and
// inCodePoints). Throws
// AppError, naming the file and where possible the line of "project.qde", for a damaged
// archive, one whose files (with those of the Word and OpenDocument files in it) unpack
// to more than `maxUnpacked` bytes together, malformed XML or a
// DOCTYPE, a source that is missing, outside the archive or not UTF-8, a selection outside
// its text under every counting, or a coding of a code the codebook lacks.
ImportedProject readProjectArchive(const QByteArray& bytes, const QString& fileName,
                                   const NarrowCodePage& narrow,
                                   qint64 maxUnpacked = kMaxUnpackedBytes,
                                   const RichTextReader& readRichText = {});
