#include "text/textfile.h"

#include "text/apperror.h"
#include "text/lines.h"
#include "text/textdecode.h"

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

QByteArray readFileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(u"Cannot open file \"%1\". %2"_s.arg(displayPath(path), file.errorString()));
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
    // A writable file in a folder that is not writable has no room for the temporary file:
    // writing in place there is better than refusing to save at all.
    file->setDirectWriteFallback(true);
    if (!file->open(QIODevice::WriteOnly))
        throw AppError(
            u"Cannot create file \"%1\". %2"_s.arg(displayPath(path), file->errorString()));
    keepOwner(path, file->handle());
    m_file = std::move(file);
}

AtomicFileWriter::~AtomicFileWriter() = default; // an uncommitted QSaveFile is discarded

void AtomicFileWriter::fail() const {
    throw AppError(
        u"Cannot write file \"%1\". %2"_s.arg(displayPath(m_path), m_file->errorString()));
}

void AtomicFileWriter::write(QByteArrayView bytes) {
    if (m_file->write(bytes.data(), bytes.size()) != bytes.size())
        fail();
}

QIODevice& AtomicFileWriter::device() {
    return *m_file;
}

void AtomicFileWriter::commit() {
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

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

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
