#pragma once

#include "project/corpus.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <utility>

// The documents at `paths`, shown as `names`, as the window's commands read them beside the
// window: the one at `openPath` as the editor holds it (`openText`, unsaved codings
// included); the others from their files, as the Open command reads them. Every walk of the
// window's features over documents walks such a corpus.
Corpus windowCorpus(QStringList paths, QStringList names, const QString& openPath,
                    QString openText);

// Documents read and counted at once: each is held whole while it is counted, so the
// memory of a large project stays that of a few documents; more threads than these gain
// little, as reading them waits for the disk.
inline constexpr int kDocumentsAtOnce = 4;

// Runs `apply` on the thread of `context` unless a newer run has begun since `generation`:
// what an older run posted before it ended is left out.
template <typename Apply>
void deliver(QObject* context, const quint64& current, quint64 generation, Apply apply) {
    QMetaObject::invokeMethod(
        context,
        [&current, generation, apply = std::move(apply)]() mutable {
            if (generation == current)
                apply();
        },
        Qt::QueuedConnection);
}

// What the status line adds for documents that could not be read: how many, and which.
QString unreadNote(const QStringList& names);

// The names of the documents a walk could not read, in document order.
QStringList unreadNames(const CorpusSummary& summary);
