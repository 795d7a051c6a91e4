#pragma once

#include "segments/codeddocument.h"
#include "text/workrunner.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The name of the project note that carries Tessmark's code list, so that reading the
// project back restores the tags, abbreviations, expressions and separators the codebook
// cannot hold.
inline constexpr char16_t kCodeListNoteName[] = u"Tessmark code list";

// The bytes of a REFI-QDA project (.qdpx) named `projectName`: "project.qde" with a user,
// creation times, the codebook of `tags`, one text source per document with one selection
// per segment and its coding, and the code list as a note; "sources/GUID.txt" with each
// document's plain text in UTF-8. Every segment is exported, blank ones too, so that reading
// the project back gives the documents as they were. The archive is compressed on the threads
// of `runner`. A document's memo in `memos` (by index; none where empty) is a note on its
// source.
QByteArray projectArchiveBytes(const TTagArray& tags, const QList<CodedDocument>& documents,
                               const QString& projectName, WorkRunner& runner = serialRunner(),
                               const QStringList& memos = {});
