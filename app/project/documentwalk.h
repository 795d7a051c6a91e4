#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <utility>

// The project's documents as its commands read them beside the window: the open document as
// the editor holds it, unsaved codings included; the others from their files. Every walk of
// the window's project features over its documents reads them through this.
struct DocumentTexts {
    QStringList paths;
    QString openPath;
    QString openText;
    // Whether document `index` is the one open in the editor.
    bool isOpen(qsizetype index) const;
    // The text of document `index`; throws AppError as readDocumentText does.
    QString text(qsizetype index) const;
};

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
