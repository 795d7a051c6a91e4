/*
 * Records a file's size, time and SHA-256 hash, and later tells whether its bytes differ. The
 * cheap size and time are compared first; the file is hashed again only when one of them differs.
 */
#include "app/diskstate.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {

// Empty means the file could not be read: even a file of no bytes has a 32-byte hash.
QByteArray hashOf(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result();
}

} // namespace

DiskState DiskState::of(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    QByteArray hash = hashOf(path);
    if (hash.isEmpty())
        return {};
    return {info.size(), info.lastModified(), hash};
}

DiskState DiskState::stat(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    return {info.size(), info.lastModified(), {}};
}

DiskState DiskState::after(const DiskState& before, const QString& path) {
    DiskState now = of(path);
    // A `before` from stat() has no hash, so changedAt() finds the newer file different from it.
    if (now.size != before.size || now.modified != before.modified)
        return before;
    return now;
}

bool DiskState::changedAt(const QString& path) const {
    const QFileInfo now(path);
    if (!now.isFile())
        return false;
    if (size < 0)
        return true; // made since by someone else
    if (now.size() == size && now.lastModified() == modified)
        return false;
    // Touched or rewritten: only other bytes are another's work.
    return hashOf(path) != hash;
}
