#pragma once

#include "agreement/sharedcoding.h"
#include "codelist/taginfo.h"
#include "project/projectsearch.h"
#include "segments/codeddocument.h"
#include "segments/retrieval.h"
#include "stats/statistics.h"
#include "text/workrunner.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Reads the text of the document at `path` as the window shows it once opened; `note`, when
// given, receives what the file holds that was not read. Throws AppError when it cannot be
// read. Called on several threads at once. The window and the command line hand in the file
// formats' reader (readDocumentText), so that a corpus needs no more than the text.
using DocumentReader = std::function<QString(const QString& path, QString* note)>;

// The documents a walk goes over, in their order, and the text the editor holds of the open
// one, which is read instead of its file.
struct Corpus {
    QStringList paths;
    DocumentReader read;
    // What rows and summaries call each document; a document without one is called by its
    // file name.
    QStringList names;
    // The document the editor holds (none when null) and its text as the editor has it.
    QString openPath;
    QString openText;

    qsizetype size() const { return paths.size(); }
    QString name(qsizetype index) const;
    bool isOpen(qsizetype index) const;
    // The text of the document at `index`: the editor's for the open one, else its file's
    // through `read` (`note` as there). Throws AppError when it cannot be read.
    QString text(qsizetype index, QString* note = nullptr) const;
};

// What a walk does with a document that cannot be read or coded.
enum class Unreadable {
    Listed,           // names it in the summary with why, and goes on
    ListedWhenAbsent, // so when no file is in its place (missing, a pipe, a device, a folder);
                      // any other failure ends the walk
    EndsTheWalk,      // its AppError is thrown at its turn, after the documents before it
};

// How a walk goes: on whose threads, how many documents at once, when it stops early, what
// it says on the way.
struct CorpusWalk {
    // The walk's threads, and the threads each document's own work (coding a large one,
    // lining up copies) is spread over.
    WorkRunner* runner = &serialRunner();
    WorkRunner* documentRunner = &serialRunner();
    // The documents read and held at once, 1 or more.
    int atOnce = 1;
    // Set from another thread to end the walk early: no document is read after it is.
    const std::atomic<bool>* cancelled = nullptr;
    Unreadable unreadable = Unreadable::Listed;
    // After each document's turn, in order, with the number of documents done (those passed
    // over among them).
    std::function<void(qsizetype done)> progress;
    // At a document's turn, before what it gave: what its file holds that was not read.
    std::function<void(qsizetype index, const QString& note)> note;
};

// A document a walk could not read or code, and why.
struct UnreadDocument {
    qsizetype index = 0;
    QString name;
    QString why;
};

// What a walk found besides its rows.
struct CorpusSummary {
    // What it handed on: segments retrieved, places found, documents counted or coded.
    qsizetype found = 0;
    QList<UnreadDocument> unread; // in document order
    // The documents of which only the first rows were handed on (see kSearchLimit).
    QStringList cut;
    // Whether it was ended early (see CorpusWalk::cancelled); what it handed on stays.
    bool cancelled = false;
};

// Codes every document with `tags`, named as the corpus names it, and hands each to
// `take(index, document)` in document order, one at a time, on one of the walk's threads.
CorpusSummary codeCorpus(const Corpus& corpus, const TTagArray& tags, const CorpusWalk& walk,
                         const std::function<void(qsizetype, CodedDocument&&)>& take);

// One segment retrieval found, and where.
struct RetrievedSegment {
    qsizetype document = 0; // index in the corpus
    QString documentName;
    QString documentPath;
    qint32 code = 0;
    qsizetype line = 1;
    qsizetype textFrom = 0; // UTF-16 positions of its text in the document's text
    qsizetype textTo = 0;
    SegmentInContext context;
};

// Codes every document with `tags` and hands what `query` retrieves of it to `take(index,
// document, kept)` in document order (kept: indexes into document.segments); found counts
// the segments kept.
CorpusSummary retrieveFromCorpus(
    const Corpus& corpus, const TTagArray& tags, const RetrievalQuery& query,
    const CorpusWalk& walk,
    const std::function<void(qsizetype, const CodedDocument&, const QList<qsizetype>&)>& take);

// The rows of the `kept` segments of `document`, the corpus's document at `index`.
QList<RetrievedSegment> retrievedSegments(const Corpus& corpus, qsizetype index,
                                          const CodedDocument& document,
                                          const QList<qsizetype>& kept);

// Counts every document's segments of `tags` as the statistics count them and adds them to
// `total` in document order; found counts the documents counted.
CorpusSummary countCorpus(const Corpus& corpus, const TTagArray& tags, const CorpusWalk& walk,
                          SegmentCounts& total);

// Searches every document's text, tags included, for `query` and hands its places, at most
// `limit` of them, to `take(index, hits, cut)` in document order, cut telling whether the
// document holds more; found counts the places, and cut names the documents that hold more
// than were handed on. A malformed expression, or one that runs away in a document, is an
// AppError that ends the walk.
CorpusSummary searchCorpus(const Corpus& corpus, const SearchQuery& query, const CorpusWalk& walk,
                           const std::function<void(qsizetype, QList<SearchHit>&&, bool)>& take,
                           qsizetype limit = kSearchLimit);

// The coders' copies of one document, coded and lined up on their shared text.
struct CodersCopies {
    QList<CodedDocument> copies;
    QStringList names; // each copy's file name, or its path where two share a file name
    SharedCoding shared;
};

// Reads every document of the corpus as a coder's copy of one document (the editor's text
// for the open one), codes each with `tags`, named by its file name, and lines them up.
// Throws AppError when a copy cannot be read or coded, whatever the walk's Unreadable, or
// when the texts differ; cancelled, it gives no copies.
CodersCopies readCodersCopies(const Corpus& corpus, const TTagArray& tags, const CorpusWalk& walk);

// Whether `copy` holds a segment the statistics count.
bool holdsCountedSegment(const CodedDocument& copy);
