#pragma once

#include "cli/inorder.h"
#include "cli/progress.h"

#include "files/opendocument.h"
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

// Reads the documents at `paths` as the window opens them (see readDocumentText) one at a
// time on `jobs` threads (0: one per core), turns each text into a Result with
// `count(path, text)` on its thread and hands the results to `take(index, result)` on this
// one, in document order, after naming on `err` what the document left out (see
// readDocumentText's note); each text is released as soon as its result is made. All documents
// are opened first, so that one that cannot be ends the run before anything is counted or
// written; after that the first failure in document order ends it. Shows progress on `err`
// when it is a terminal.
template <typename Result, typename Count, typename Take>
void forEachDocument(const QStringList& paths, int jobs, QTextStream& err, const Count& count,
                     const Take& take) {
    for (const QString& path : paths)
        checkDocumentFile(path); // names the file and the reason as reading does
    // Where every document has a thread of its own there is no next one to keep memory for,
    // and what the reading freed is better handed back.
    if (paths.size() > jobCount(jobs))
        keepFreedMemoryForTheNextDocument();
    const NarrowCodePage& narrow = NarrowCodePage::system();
    ProgressLine progress(err, paths.size());
    struct Counted {
        Result result;
        QString note;
    };
    forEachInOrder<Counted>(
        paths.size(), jobCount(jobs),
        [&](qsizetype i) {
            QString note;
            QString text = readDocumentText(paths[i], narrow, &note);
            return Counted{count(paths[i], std::move(text)), std::move(note)};
        },
        [&](qsizetype i, Counted&& counted) {
            if (!counted.note.isEmpty())
                progress.note(counted.note);
            take(i, std::move(counted.result));
            progress.show(i + 1);
        });
}
