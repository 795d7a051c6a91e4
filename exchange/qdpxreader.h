#pragma once

#include "codelist/taginfo.h"
#include "exchange/positioncounting.h"
#include "zip/ziparchive.h" // kMaxUnpackedBytes

#include <QByteArray>

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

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

// The kinds of a project's parts that Tessmark does not take.
enum class SkippedKind {
    RichTextSource, // a text source with only a rich text file, such as DOCX
    PdfSource,      // a PDF without a plain-text representation
    PictureSource,
    AudioSource,
    VideoSource,
    OtherSource,
    Note, // notes and descriptions but the code list's and those of text sources
    Set,
    Graph,
    Case,
    Variable,
    Link,
};

// One part of a project that the import leaves out, with its name where it has one.
struct SkippedPart {
    SkippedKind kind = SkippedKind::OtherSource;
    QString name;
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

// Reads the rich text file of a source that has no plain text (such as a .docx) into its
// plain text, for the kinds of file it knows.
struct RichTextReader {
    std::function<bool(const QString& path)> knows; // whether it reads a file named `path`
    // The file's text, what it unpacks (a Word document is an archive too) drawn on
    // `budget`, the project's; throws AppError naming the file and the reason when it cannot.
    std::function<QString(const QByteArray& bytes, const QString& path, UnpackBudget& budget)> read;
};

// A REFI-QDA project archive read for an import (see readProjectArchive): opening it reads
// and checks the whole archive, then keeps what its documents need but their texts (but for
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

// The file name of the code list writeImportedProject writes.
inline constexpr char16_t kImportedCodeListName[] = u"codes.ini";
