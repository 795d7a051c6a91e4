#pragma once

#include "cli/clirunner.h"
#include "cli/progress.h"

#include "files/opendocument.h"
#include "project/corpus.h"
#include "text/codepage.h"
#include "text/textfile.h"

#include <QStringList>
#include <QTextStream>
#include <QThread>

#include <algorithm>

#include <malloc.h>

// Each document is megabytes that a worker thread frees as soon as it is counted. glibc
// hands such memory of a thread's arena back to the kernel at once, and the next document
// faults it in again page by page: on two threads that took longer than the counting. The
// memory is kept for the next document instead; the peak stays that of the documents in
// flight.
inline void keepFreedMemoryForTheNextDocument() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024); // glibc's largest
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

// The number of documents worked on at once: `jobs` when given, else one per core.
inline int jobCount(int jobs) {
    return jobs > 0 ? jobs : std::max(1, QThread::idealThreadCount());
}

// The documents at `paths` as a corpus, read as the window opens them (see
// readDocumentText) and named by their file names.
inline Corpus documentCorpus(const QStringList& paths) {
    const NarrowCodePage& narrow = NarrowCodePage::system();
    return {paths,
            [&narrow](const QString& path, QString* note) {
                return readDocumentText(path, narrow, note);
            },
            {},
            {},
            {}};
}

// Runs `walk(corpus, how)`, a routine of project/corpus.h, over the documents at `paths` the
// command line's way: all documents are opened first, so that one that cannot be ends the
// run before anything is counted or written; then they are read one at a time on `jobs`
// threads (0: one per core), each document's own work on two more, and the first document
// that cannot be read or coded ends the run (its AppError thrown at its turn). What a
// document left out is named on `err` at its turn (see readDocumentText's note), and progress
// is shown on `err` when it is a terminal.
// Returns what `walk` returns.
template <typename Walk>
auto walkDocuments(const QStringList& paths, int jobs, QTextStream& err, const Walk& walk) {
    for (const QString& path : paths)
        checkDocumentFile(path); // names the file and the reason as reading does
    // Where every document has a thread of its own there is no next one to keep memory for,
    // and what the reading freed is better handed back.
    if (paths.size() > jobCount(jobs))
        keepFreedMemoryForTheNextDocument();
    CliRunner runner(jobCount(jobs));
    ProgressLine progress(err, paths.size());
    CorpusWalk how;
    how.runner = &runner;
    how.documentRunner = &pairRunner();
    how.atOnce = runner.threads();
    how.unreadable = Unreadable::EndsTheWalk;
    how.progress = [&progress](qsizetype done) { progress.show(done); };
    how.note = [&progress](qsizetype, const QString& note) { progress.note(note); };
    return walk(documentCorpus(paths), how);
}
