#include "text/textfile.h"

#include "text/apperror.h"
#include "text/lines.h"
#include "text/programfiles.h"
#include "text/textdecode.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <stdio.h> // renameat2
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

QString displayPath(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

namespace {

// The rest of `file`, open for reading at `path`.
QByteArray readOpenFile(QFile& file, const QString& path) {
    // A regular file is read at its size in one go: readAll grows its buffer to twice a
    // large file's size on the way.
    QByteArray bytes;
    const qint64 size = file.isSequential() ? 0 : file.size();
    if (size > 0) {
        bytes.resize(size);
        const qint64 read = file.read(bytes.data(), size);
        bytes.resize(std::max<qint64>(read, 0));
        if (read == size)
            bytes += file.readAll(); // what was added since
    } else {
        bytes = file.readAll();
    }
    if (file.error() != QFileDevice::NoError)
        throw AppError(u"Cannot read file \"%1\". %2"_s.arg(displayPath(path), file.errorString()));
    return bytes;
}

#ifdef Q_OS_UNIX
QString kindOf(mode_t mode) {
    if (S_ISFIFO(mode))
        return u"a named pipe"_s;
    if (S_ISSOCK(mode))
        return u"a socket"_s;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return u"a device"_s;
    if (S_ISDIR(mode))
        return u"a folder"_s;
    return S_ISREG(mode) ? QString() : u"a special file"_s;
}
#endif

[[noreturn]] void refuseAs(const QString& path, const QString& kind, const QString& what) {
    throw AppError(
        u"Cannot open file \"%1\". It is %2, not a %3"_s.arg(displayPath(path), kind, what));
}

} // namespace

QByteArray readFileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(u"Cannot open file \"%1\". %2"_s.arg(displayPath(path), file.errorString()));
    return readOpenFile(file, path);
}

QString notARegularFile(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return kindOf(status.st_mode);
#else
    return QFileInfo(path).isDir() ? u"a folder"_s : QString();
#endif
}

std::unique_ptr<QFile> openRegularFile(const QString& path, const QString& what) {
    if (const QString kind = notARegularFile(path); !kind.isEmpty())
        refuseAs(path, kind, what);
    auto file = std::make_unique<QFile>(path);
#ifdef Q_OS_UNIX
    // Where a pipe has taken the file's place since the look above, a plain open would wait
    // for its writer; without blocking it opens at once, and the open handle says what it is.
    const int handle =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        throw AppError(u"Cannot open file \"%1\". %2"_s.arg(displayPath(path), reason));
    }
    struct stat status {};
    const QString kind =
        ::fstat(handle, &status) == 0 ? kindOf(status.st_mode) : u"a special file"_s;
    if (!kind.isEmpty()) {
        ::close(handle);
        refuseAs(path, kind, what);
    }
    ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
    if (!file->open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        throw AppError(
            u"Cannot open file \"%1\". %2"_s.arg(displayPath(path), file->errorString()));
    }
#else
    if (!file->open(QIODevice::ReadOnly))
        throw AppError(
            u"Cannot open file \"%1\". %2"_s.arg(displayPath(path), file->errorString()));
#endif
    return file;
}

QByteArray readDocumentBytes(const QString& path) {
    return readRegularFileBytes(path, u"document"_s);
}

QByteArray readRegularFileBytes(const QString& path, const QString& what) {
    // A resource built into the program (":/...", as QFile reads it) is no file to look at.
    if (path.startsWith(u':'))
        return readFileBytes(path);
    const std::unique_ptr<QFile> file = openRegularFile(path, what);
    return readOpenFile(*file, path);
}

void checkDocumentFile(const QString& path) {
    openRegularFile(path, u"document"_s);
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
    AtomicFileWriter file(path);
    file.write(bytes);
    file.commit();
}

AtomicFileWriter::AtomicFileWriter(const QString& path) : m_path(path) {
    // A rename over a device or a pipe would replace it with a regular file.
    switch (targetKind(path)) {
    case Target::Device:
        // Written through, every write checked and the final flush too, where a full
        // device such as /dev/full reports its error.
        m_file = std::make_unique<QFile>(path);
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw AppError(
                u"Cannot create file \"%1\". %2"_s.arg(displayPath(path), m_file->errorString()));
        return;
    case Target::Pipe:
        throw AppError(
            u"Cannot write file \"%1\". It is a named pipe, not a file"_s.arg(displayPath(path)));
    case Target::Folder:
        throw AppError(u"Cannot write file \"%1\". It is a folder"_s.arg(displayPath(path)));
    case Target::Regular:
        break;
    }
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        // A writable file in a folder that takes no new file (no permission, no inode left)
        // has no room for the temporary file: writing in place there, safely, is better than
        // refusing to save at all. The new bytes wait in memory until commit(), so a writer
        // that goes without one leaves the file untouched.
        auto inPlace = std::make_unique<QFile>(path);
        if (!QFileInfo(path).isFile() ||
            !inPlace->open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            throw AppError(
                u"Cannot create file \"%1\". %2"_s.arg(displayPath(path), file->errorString()));
        m_file = std::move(inPlace);
        m_pending = std::make_unique<QBuffer>();
        m_pending->open(QIODevice::WriteOnly);
        return;
    }
    keepOwner(path, file->handle());
    m_file = std::move(file);
}

AtomicFileWriter::~AtomicFileWriter() = default; // an uncommitted QSaveFile is discarded

void AtomicFileWriter::fail() const {
    throw AppError(
        u"Cannot write file \"%1\". %2"_s.arg(displayPath(m_path), m_file->errorString()));
}

void AtomicFileWriter::write(QByteArrayView bytes) {
    // A write that stops short (the disk filled up in the middle of it) says why only when the
    // rest is tried again.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 part = device().write(bytes.data() + done, bytes.size() - done);
        if (part <= 0)
            fail();
        done += qsizetype(part);
    }
}

QIODevice& AtomicFileWriter::device() {
    return m_pending ? *m_pending : *m_file;
}

void AtomicFileWriter::commit() {
    if (m_pending) {
        commitInPlace();
        return;
    }
    // QSaveFile::commit ignores a failed final flush and renames the short file over the old
    // one: a full disk would leave the old file empty. Flush and sync first; an error then
    // leaves the temporary file to be discarded.
    if (!m_file->flush())
        fail();
#ifdef Q_OS_UNIX
    if (m_file->handle() >= 0 && ::fsync(m_file->handle()) != 0 && errno != EINVAL &&
        errno != EROFS) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        throw AppError(u"Cannot write file \"%1\". %2"_s.arg(displayPath(m_path), reason));
    }
#endif
    if (auto* save = qobject_cast<QSaveFile*>(m_file.get())) {
        if (!save->commit())
            fail();
        return;
    }
    if (!m_file->flush())
        fail();
    m_file->close();
    if (m_file->error() != QFileDevice::NoError)
        fail();
}

namespace {

// The folder where writes in place keep their copies.
QString keptFolder() {
    return programDataPath(u"kept"_s);
}

QString copyNameFor(const QString& note, const QString& original) {
    // The original's name after the note's, so that the user knows the copy when they see it.
    return QFileInfo(note).completeBaseName() + u'-' + QFileInfo(original).fileName().left(100);
}

QString systemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Writes `bytes` over the whole file from its start, cuts it to their length, syncs it and
// reads it back; false with `failure` set when any of that fails or the file then holds other
// bytes. The file is never cut before the bytes are written, so the blocks of a longer earlier
// content stay the file's, and writing that content back needs no new room.
bool overwrite(QFile& file, const QByteArray& bytes, QString& failure) {
    bool written = file.seek(0);
    // A write that stops short says why only when tried again.
    for (qsizetype done = 0; written && done < bytes.size();) {
        const qint64 part = file.write(bytes.constData() + done, bytes.size() - done);
        written = part > 0;
        done += std::max<qint64>(part, 0);
    }
    if (!written || !file.flush() || !file.resize(bytes.size())) {
        failure = file.errorString();
        return false;
    }
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        failure = systemReason();
        return false;
    }
#endif
    if (!file.seek(0) || file.readAll() != bytes) {
        failure = u"What was read back is not what was written"_s;
        return false;
    }
    return true;
}

void removeKept(const KeptCopy& kept) {
    // The note first: a copy without its note is never offered.
    QFile::remove(kept.note);
    QFile::remove(kept.copy);
}

// Keeps `bytes`, the content of `original`, in the kept folder under a name of its own (an
// older copy of that file the user has not decided about stays). Throws AppError when it
// cannot, leaving nothing behind.
KeptCopy keepCopy(const QString& original, const QByteArray& bytes) {
    const QString folder = keptFolder();
    if (!QDir().mkpath(folder))
        throw AppError(u"Cannot create folder \"%1\""_s.arg(displayPath(folder)));
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(original.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    KeptCopy kept;
    for (int n = 0;; ++n) {
        kept.note =
            QDir(folder).filePath(key + (n == 0 ? QString() : u"_%1"_s.arg(n)) + u".path"_s);
        if (!QFileInfo::exists(kept.note))
            break;
    }
    kept.original = original;
    kept.copy = QDir(folder).filePath(copyNameFor(kept.note, original));
    try {
        writeFileAtomically(kept.copy, bytes);
        writeFileAtomically(kept.note, original.toUtf8());
    } catch (const AppError&) {
        removeKept(kept);
        throw;
    }
    kept.when = QFileInfo(kept.note).lastModified();
    return kept;
}

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

void AtomicFileWriter::commitInPlace() {
    auto& file = static_cast<QFile&>(*m_file);
    const QByteArray bytes = static_cast<QBuffer&>(*m_pending).data();
    if (!file.seek(0))
        fail();
    const QByteArray earlier = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail();
    if (earlier == bytes)
        return;
    const QString original = QFileInfo(m_path).canonicalFilePath();
    KeptCopy kept;
    try {
        kept = keepCopy(original, earlier);
    } catch (const AppError& error) {
        throw AppError(u"Cannot write file \"%1\". Its folder takes no new file, and no copy of "
                       u"it could be kept before writing it in place, so it was left as it was: "
                       u"%2"_s.arg(displayPath(m_path), error.message()));
    }
    QString failure;
    if (overwrite(file, bytes, failure)) {
        removeKept(kept);
        return;
    }
    QString restoreFailure;
    if (overwrite(file, earlier, restoreFailure)) {
        removeKept(kept);
        throw AppError(u"Cannot write file \"%1\". %2. Its folder takes no new file, so it was "
                       u"written in place; it holds its earlier content again"_s.arg(
                           displayPath(m_path), failure));
    }
    throw AppError(u"Cannot write file \"%1\". %2. It was written in place, and its earlier "
                   u"content could not be written back (%3): a copy of it is kept at \"%4\""_s.arg(
                       displayPath(m_path), failure, restoreFailure, displayPath(kept.copy)));
}

QList<KeptCopy> keptCopies() {
    const QDir folder(keptFolder());
    QList<KeptCopy> copies;
    for (const QFileInfo& note :
         folder.entryInfoList({u"*.path"_s}, QDir::Files, QDir::Time | QDir::Reversed)) {
        QFile file(note.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        KeptCopy kept;
        kept.note = note.filePath();
        kept.original = QString::fromUtf8(file.readAll());
        kept.copy = folder.filePath(copyNameFor(kept.note, kept.original));
        kept.when = note.lastModified();
        if (!kept.original.isEmpty() && QFileInfo(kept.copy).isFile())
            copies.append(kept);
    }
    return copies;
}

void restoreKeptCopy(const KeptCopy& kept) {
    writeFileAtomically(kept.original, readFileBytes(kept.copy));
    removeKept(kept);
}

void discardKeptCopy(const KeptCopy& kept) {
    removeKept(kept);
}

NewFileWriter::NewFileWriter(const QString& path) : m_path(path) {
#ifdef Q_OS_UNIX
    // The file is written under a name of its own beside the one it takes, short so that a
    // name at the file system's limit leaves room for it, and made with O_EXCL, which never
    // follows a link.
    const QString folder = QFileInfo(path).path();
    for (int attempt = 0; m_handle < 0; ++attempt) {
        m_temporary = u"%1/.tessmark-%2.tmp"_s.arg(
            folder, QString::number(QRandomGenerator::global()->generate(), 16));
        m_handle = ::open(QFile::encodeName(m_temporary).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_handle < 0 && (errno != EEXIST || attempt == 100)) {
            const int error = errno;
            m_temporary.clear();
            fail(errnoText(error));
        }
    }
#endif
}

NewFileWriter::~NewFileWriter() {
#ifdef Q_OS_UNIX
    if (m_handle >= 0)
        ::close(m_handle);
    if (!m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
#endif
}

void NewFileWriter::fail(const QString& reason) {
    throw AppError(u"Cannot create file \"%1\". %2"_s.arg(displayPath(m_path), reason));
}

void NewFileWriter::flushBuffer() {
#ifdef Q_OS_UNIX
    qsizetype done = 0;
    while (done < m_buffer.size()) {
        const ssize_t wrote =
            ::write(m_handle, m_buffer.constData() + done, size_t(m_buffer.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            fail(errnoText(wrote < 0 ? errno : ENOSPC));
        done += qsizetype(wrote);
    }
    m_buffer.resize(0);
#endif
    // Elsewhere the bytes wait for commit(), which writes them at once.
}

void NewFileWriter::write(QByteArrayView bytes) {
    constexpr qsizetype kBuffer = 1 << 20;
    if (m_buffer.size() + bytes.size() > kBuffer)
        flushBuffer();
    m_buffer.append(bytes);
}

void NewFileWriter::commit() {
#ifdef Q_OS_UNIX
    flushBuffer();
    if (::fsync(m_handle) != 0 && errno != EINVAL && errno != EROFS)
        fail(errnoText(errno));
    const int handle = m_handle;
    m_handle = -1;
    if (::close(handle) != 0)
        fail(errnoText(errno));
    const QByteArray from = QFile::encodeName(m_temporary);
    const QByteArray to = QFile::encodeName(m_path);
    // Renaming without replacing, or where the file system cannot, a hard link, which never
    // replaces either: what stands at the name (a link included) is left as it is.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        m_temporary.clear();
        return;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        fail(errno == EEXIST ? u"It exists already"_s : errnoText(errno));
    if (::link(from.constData(), to.constData()) != 0)
        fail(errno == EEXIST ? u"It exists already"_s : errnoText(errno));
    ::unlink(from.constData());
    m_temporary.clear();
#else
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        fail(file.exists() ? u"It exists already"_s : file.errorString());
    if (file.write(m_buffer) != m_buffer.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.remove();
        fail(reason);
    }
    file.close();
#endif
}

void saveTextLinesUtf16(const QString& path, const QStringList& lines) {
    writeFileAtomically(path, encodeUtf16LeWithSignature(joinLines(lines)));
}
