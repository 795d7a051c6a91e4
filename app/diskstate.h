#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A file as the window last read or wrote it: its size, its modification time and a hash of
// its bytes, enough to see that someone else has written it since.
struct DiskState {
    qint64 size = -1; // -1: there was no file
    QDateTime modified;
    QByteArray hash;

    // The file at `path` as it is now; a file that cannot be read counts as none.
    static DiskState of(const QString& path);

    // The size and time of the file at `path` as it is now, without a hash.
    static DiskState stat(const QString& path);

    // The file at `path` as it is now, read after `before` (its stat when the window began
    // reading it): written in between, it keeps no hash, so that the next save asks.
    static DiskState after(const DiskState& before, const QString& path);

    // Whether the file at `path` holds other bytes than it held in this state. Size and time
    // alike count as the same file without reading it; a file that has gone counts as
    // unchanged, since writing it replaces nobody's work.
    bool changedAt(const QString& path) const;
};
