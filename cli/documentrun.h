#pragma once

#include "cli/inorder.h"
#include "cli/progress.h"

#include "plaintext/plaintextdocument.h"
#include "text/codepage.h"
#include "text/textfile.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <QThread>

#include <atomic>
#include <exception>
#include <limits>
#include <optional>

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

// Reads the plain-text documents at `paths` one at a time on `jobs` threads (0: one per
// core), turns each text into a Result with `count(path, text)` on its thread and hands the
// results to `take(index, result)` on this one, in document order; each text is released as
// soon as its result is made. Errors come as if every document were read before any is
// counted: the first document that cannot be read (all are opened first), else the first
// counting error in document order. Shows progress on `err` when it is a terminal.
template <typename Result, typename Count, typename Take>
void forEachDocument(const QStringList& paths, int jobs, QTextStream& err, const Count& count,
                     const Take& take) {
    struct Outcome {
        std::optional<Result> result;
        std::exception_ptr countError;
    };
    // A document that cannot be opened ends the run before anything is written; reading it
    // again names the file and the reason as reading always does.
    for (const QString& path : paths) {
        if (QFile file(path); !file.open(QIODevice::ReadOnly))
            readFileBytes(path);
    }
    keepFreedMemoryForTheNextDocument();
    const NarrowCodePage& narrow = NarrowCodePage::system();
    // Once a document fails to count, the later ones are only read, to find a reading error.
    std::atomic<qsizetype> firstFailure = std::numeric_limits<qsizetype>::max();
    std::exception_ptr countError;
    ProgressLine progress(err, paths.size());
    forEachInOrder<Outcome>(
        paths.size(), jobCount(jobs),
        [&](qsizetype i) {
            Outcome outcome;
            const QString text = readPlainTextDocument(paths[i], narrow);
            if (firstFailure.load() < i)
                return outcome;
            try {
                outcome.result.emplace(count(paths[i], text));
            } catch (...) {
                outcome.countError = std::current_exception();
                qsizetype known = firstFailure.load();
                while (i < known && !firstFailure.compare_exchange_weak(known, i)) {
                }
            }
            return outcome;
        },
        [&](qsizetype i, Outcome&& outcome) {
            if (!countError)
                countError = outcome.countError;
            if (!countError)
                take(i, std::move(*outcome.result));
            progress.show(i + 1);
        });
    if (countError)
        std::rethrow_exception(countError);
}
