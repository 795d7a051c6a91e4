#include "text/textfile.h"

#include "text/apperror.h"
#include "text/lines.h"
#include "text/textdecode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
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
    const std::unique_ptr<QFile> file = openRegularFile(path, u"document"_s);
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

void saveTextLinesUtf16(const QString& path, const QStringList& lines) {
    writeFileAtomically(path, encodeUtf16LeWithSignature(joinLines(lines)));
}
