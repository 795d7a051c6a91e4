#pragma once

#include "codelist/taginfo.h"
#include "text/workrunner.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// A REFI-QDA project of documents, as the window's export and `tessmark-cli qdpx` make it.
struct DocumentsArchive {
    QByteArray bytes;
    qsizetype documents = 0;
    qsizetype codings = 0; // the segments of all documents
};

// The project (see projectArchiveBytes) named `projectName` of the documents at `paths`, in
// their order: the text of each is `textOf(index)` (which throws AppError for a document that
// cannot be read, and nothing is made then), coded with `tags` and named by its file name;
// `memos` holds a memo per document, its note. Coded and compressed on the threads of
// `runner`.
DocumentsArchive documentsArchive(const TTagArray& tags, const QStringList& paths,
                                  const QStringList& memos, const QString& projectName,
                                  WorkRunner& runner,
                                  const std::function<QString(qsizetype index)>& textOf);
