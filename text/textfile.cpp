#include "text/textfile.h"

#include "text/apperror.h"
#include "text/lines.h"
#include "text/textdecode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

QString displayPath(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

QByteArray readFileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(u"Cannot open file \"%1\". %2"_s.arg(displayPath(path), file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError(u"Cannot read file \"%1\". %2"_s.arg(displayPath(path), file.errorString()));
    return bytes;
}

QStringList loadTextLines(const QString& path, const NarrowCodePage& narrow) {
    return splitLines(decodeText(readFileBytes(path), narrow));
}

namespace {

enum class Target { Regular, Device, Pipe, Folder };

// What `path` names, through symbolic links.
Target targetKind(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0) {
        if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))
            return Target::Pipe;
        if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
            return Target::Device;
        if (S_ISDIR(status.st_mode))
            return Target::Folder;
    }
#else
    if (QFileInfo(path).isDir())
        return Target::Folder;
#endif
    return Target::Regular;
}

// Writes through a device such as /dev/null or /dev/full, checking every write and the
// final flush, where a full device reports its error.
// Whether every part went to `file`.
bool writeParts(QFileDevice& file, const QList<QByteArrayView>& parts) {
    return std::all_of(parts.begin(), parts.end(), [&file](QByteArrayView part) {
        return file.write(part.data(), part.size()) == part.size();
    });
}

void writeThrough(const QString& path, const QList<QByteArrayView>& parts) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw AppError(
            u"Cannot create file \"%1\". %2"_s.arg(displayPath(path), file.errorString()));
    if (!writeParts(file, parts) || !file.flush())
        throw AppError(
            u"Cannot write file \"%1\". %2"_s.arg(displayPath(path), file.errorString()));
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw AppError(
            u"Cannot write file \"%1\". %2"_s.arg(displayPath(path), file.errorString()));
}

// QSaveFile gives the new file the permissions of the one it replaces (the target of a
// symbolic link), but the owner of the process. Root saving a user's file would take it
// over; a user may at least keep its group. Where the process may not, the owner changes.
void keepOwner(const QString& path, int handle) {
#ifdef Q_OS_UNIX
    struct stat status {};
    if (handle < 0 || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return;
    // A user who is not root may still keep the group, where they belong to it; where
    // neither works, the file is the process's.
    if (::fchown(handle, status.st_uid, status.st_gid) == 0)
        return;
    if (::fchown(handle, uid_t(-1), status.st_gid) == 0)
        return;
#else
    Q_UNUSED(path);
    Q_UNUSED(handle);
#endif
}

} // namespace

void writeFileAtomically(const QString& path, QByteArrayView bytes) {
    writeFileAtomically(path, QList<QByteArrayView>{bytes});
}

void writeFileAtomically(const QString& path, const QList<QByteArrayView>& parts) {
    // A rename over a device or a pipe would replace it with a regular file.
    switch (targetKind(path)) {
    case Target::Device:
        writeThrough(path, parts);
        return;
    case Target::Pipe:
        throw AppError(
            u"Cannot write file \"%1\". It is a named pipe, not a file"_s.arg(displayPath(path)));
    case Target::Folder:
        throw AppError(u"Cannot write file \"%1\". It is a folder"_s.arg(displayPath(path)));
    case Target::Regular:
        break;
    }
    QSaveFile file(path);
    // A writable file in a folder that is not writable has no room for the temporary file:
    // writing in place there is better than refusing to save at all.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(
            u"Cannot create file \"%1\". %2"_s.arg(displayPath(path), file.errorString()));
    keepOwner(path, file.handle());
    if (!writeParts(file, parts) || !file.commit())
        throw AppError(
            u"Cannot write file \"%1\". %2"_s.arg(displayPath(path), file.errorString()));
}

void saveTextLinesUtf16(const QString& path, const QStringList& lines) {
    writeFileAtomically(path, encodeUtf16LeWithSignature(joinLines(lines)));
}
