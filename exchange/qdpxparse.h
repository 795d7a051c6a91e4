#pragma once

#include "exchange/codebookxml.h"
#include "text/apperror.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <utility>

class UnpackBudget;
class ZipReader;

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

// A selection's reference to the code it is coded with, and the line of project.qde it
// stands on.
struct ParsedCoding {
    QUuid code;
    qint64 line = 0;
};

// A plain-text selection as project.qde gives it: its positions as written, in whatever
// counting the project used.
struct ParsedSelection {
    qint64 start = 0;
    qint64 end = 0;
    qint64 line = 0;
    QList<ParsedCoding> codings;
};

// A text source, or a note, as project.qde gives it; its text, unless inline, is a file of
// the archive (see sourceText).
struct ParsedSource {
    QString name; // its file's name where the source has none
    QString plainTextPath;
    QString richTextPath;
    QString content; // the inline plain text
    bool hasContent = false;
    qint64 line = 0;
    QList<ParsedSelection> selections;
    QString description;
    QList<QUuid> noteRefs; // the notes on the source
    bool richOnly = false; // its text is only in its rich text file
};

// What project.qde says, before its sources are read from the archive.
struct ParsedProject {
    ErrorPlace place; // how errors name project.qde: the archive and its part
    Codebook codes;
    QList<ParsedSource> sources;
    QString codeListNote;
    // The notes but the code list's, by guid: a source's memo where a source refers to them.
    QList<std::pair<QUuid, ParsedSource>> notes;
    // Selections on pictures, PDF pages, audio and video, and codings of whole sources.
    qsizetype skippedSelections = 0;
    // The parts left out, in the order of the project file.
    QList<SkippedPart> skipped;
    bool ours = false; // written by Tessmark, whose positions are code points
};

// Reads project.qde `bytes` into what it says: the codebook as readCodes reads it, every text
// source and the plain-text representation of every PDF with their selections, the notes
// (the Tessmark code list's apart), and what is left out, counted. `place` names the file in
// errors. Throws AppError with the line for malformed XML, a DOCTYPE, a root other than a
// REFI-QDA Project, a position that is no whole number or a malformed code reference.
ParsedProject parseProjectFile(const QByteArray& bytes, const ErrorPlace& place);

// Reads the rich text file of a source that has no plain text (such as a .docx) into its
// plain text, for the kinds of file it knows.
struct RichTextReader {
    std::function<bool(const QString& path)> knows; // whether it reads a file named `path`
    // The file's text, what it unpacks (a Word document is an archive too) drawn on
    // `budget`, the project's; throws AppError naming the file and the reason when it cannot.
    std::function<QString(const QByteArray& bytes, const QString& path, UnpackBudget& budget)> read;
};

// The name in `zip` of the project file: "project.qde", or its only ".qde" file at the top.
// Throws AppError naming `fileName` when it holds neither.
QString projectFileInArchive(const ZipReader& zip, const QString& fileName);

// The path in `zip` of the file of `source` (its rich text file where it has only that):
// "internal://NAME" is NAME in the "sources" folder, and a path without a scheme one inside
// the archive, with or without "sources/" before it. Throws AppError at the source's line
// of `place` for a path outside the archive or one that climbs out of it.
QString sourcePath(const ParsedSource& source, const ZipReader& zip, const ErrorPlace& place);

// The plain text of `source`: inline, or its file in `zip` decoded from UTF-8 (a signature
// dropped); for a source with only rich text, what `readRichText` reads of its file, with LF
// between its paragraphs. What it unpacks draws on `budget`. Throws AppError at the source's
// line of `place` for a file that is missing, outside the archive or not UTF-8.
QString sourceText(const ParsedSource& source, ZipReader& zip, UnpackBudget& budget,
                   const ErrorPlace& place, const RichTextReader& readRichText = {});

// The text of `note` as sourceText reads it, its line breaks LF and trimmed; empty when it
// has none or it cannot be read.
QString noteText(const ParsedSource& note, ZipReader& zip, UnpackBudget& budget,
                 const ErrorPlace& place);
