#pragma once

#include "codelist/taginfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

class NarrowCodePage;

// A document made from a text source of a project: its file name and its text with tags.
struct ImportedDocument {
    QString fileName;
    QString text;
    qsizetype codings = 0;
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
};

// What the files of an archive may unpack to at most.
inline constexpr qint64 kMaxUnpackedBytes = qint64(512) * 1024 * 1024;

// Reads the REFI-QDA project archive `bytes` from the file `fileName`: the code list as
// codeListFromCodebook makes it (keeping what the project's Tessmark code list note says),
// and for every text source (a plain-text file of the archive, inline plain text, or the
// plain-text representation of a PDF) a document with every coding written as its code's
// tags (see textWithTags). Throws AppError, naming the file and where possible the line of
// "project.qde", for a damaged archive, one whose files unpack to more than `maxUnpacked`
// bytes, malformed XML or a DOCTYPE, a source that is missing, outside the archive or not
// UTF-8, a selection outside its text, or a coding of a code the codebook lacks.
ImportedProject readProjectArchive(const QByteArray& bytes, const QString& fileName,
                                   const NarrowCodePage& narrow,
                                   qint64 maxUnpacked = kMaxUnpackedBytes);

// The file name of the code list writeImportedProject writes.
inline constexpr char16_t kImportedCodeListName[] = u"codes.ini";

// Writes the code list as "codes.ini" (UTF-8 with signature) and every document as UTF-16
// text with signature and CR LF line breaks into `folder`, which is made when missing.
// Throws AppError naming the folder or file that fails.
void writeImportedProject(const ImportedProject& project, const QString& folder);
