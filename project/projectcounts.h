#pragma once

#include "codelist/taginfo.h"
#include "project/corpus.h"

#include <QList>
#include <QString>

// What the document list shows of one document of a project.
struct DocumentSummary {
    // The segments of every code, as the statistics count them; -1 when it cannot be read.
    qsizetype segments = -1;
    // The same per code of the code table.
    QList<qsizetype> perCode;
    // Why it cannot be read: missing, unreadable, not a document (a pipe, a device, a folder),
    // no text; empty when it was read.
    QString problem;
};

// Reads the document at `path` with `read` (the Open command's reading) and counts its
// segments of `tags`. Never throws: what goes wrong is the summary's problem. Usable on any
// thread.
DocumentSummary summarizeDocument(const QString& path, const TTagArray& tags,
                                  const DocumentReader& read);

// The same for a document's text as the editor holds it.
DocumentSummary summarizeText(const QString& text, const QString& name, const TTagArray& tags);

// What the document list shows of every document of `corpus`, handed to `take(index,
// summary)` in document order: the open document's as the editor holds it, the others' as
// summarizeDocument reads them. A document that cannot be read is a summary with its problem,
// never an unread document of the walk's summary.
CorpusSummary summarizeCorpus(const Corpus& corpus, const TTagArray& tags, const CorpusWalk& walk,
                              const std::function<void(qsizetype, DocumentSummary&&)>& take);
