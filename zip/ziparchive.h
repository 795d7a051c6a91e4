#pragma once

#include "text/workrunner.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <QStringList>

#include <functional>
#include <memory>

struct zip;

// The content of a file to be zipped, made piece by piece while the archive is written, so
// that a large file never stands in memory whole. The pieces of an archive's files are made
// one at a time and in order, though not all on the same thread.
class ZipContent {
public:
    virtual ~ZipContent() = default;

    // Appends the next piece, which may be empty, to `out`; false, and nothing appended, at
    // the end.
    virtual bool nextPiece(QByteArray& out) = 0;
};

// One file of a zip archive: its path inside the archive and its content.
struct ZipEntry {
    QString name;
    std::shared_ptr<ZipContent> content;
};

// An entry whose content is `bytes`.
ZipEntry zipEntry(const QString& name, const QByteArray& bytes);

// How an archive is compressed. A file's content is cut into chunks of `chunkBytes`, which
// are deflated side by side in `threads` shares (0: one per thread of the runner, at most 16)
// into one stream.
struct ZipOptions {
    int level = 6; // 1 fastest to 9 smallest
    qsizetype chunkBytes = 1 << 20;
    int threads = 0;
    QDateTime modified; // the files' time; the current time when not valid
};

// The bytes of a zip archive holding `entries` in order, each compressed with deflate. The
// bytes do not depend on the number of threads or on which of them gets on first. Throws
// AppError when compressing fails or a content throws (on any thread). The shares run on the
// threads of `runner`.
QByteArray zipArchiveBytes(const QList<ZipEntry>& entries, const ZipOptions& options,
                           WorkRunner& runner = serialRunner());
QByteArray zipArchiveBytes(const QList<ZipEntry>& entries, int level,
                           WorkRunner& runner = serialRunner());

// What the files of an archive from outside (a project, a document) may unpack to at most.
inline constexpr qint64 kMaxUnpackedBytes = qint64(512) * 1024 * 1024;

// What the files read out of archives may unpack to together. An archive and the archives
// inside it (the Word documents of a project) draw on one budget, so that nesting gives none
// of them a cap of its own.
class UnpackBudget {
public:
    // A budget of `cap` bytes; `holder` says in errors whose cap it is ("an archive may hold").
    explicit UnpackBudget(qint64 cap = kMaxUnpackedBytes, QString holder = {});

    qint64 cap() const { return m_cap; }
    // What is left to unpack.
    qint64 left() const { return m_left; }
    // Takes `bytes`, which the caller has checked against left().
    void spend(qint64 bytes) { m_left -= bytes; }
    // The error for the file `name` of the archive `fileName` unpacking past what is left.
    QString exceededMessage(const QString& fileName, const QString& name) const;

private:
    qint64 m_cap;
    qint64 m_left;
    QString m_holder;
};

// Reads files out of a zip archive held in memory, with a cap on what they unpack to, so
// that a small archive cannot fill the memory.
class ZipReader {
public:
    // Opens the archive `bytes`; `fileName` is how errors name it. Throws AppError when the
    // bytes are no zip archive or a damaged one. At most `maxUnpacked` bytes are read out.
    ZipReader(QByteArray bytes, QString fileName, qint64 maxUnpacked);
    // Opens `bytes` as above, reading out of `budget`, which must outlive the reader.
    ZipReader(QByteArray bytes, QString fileName, UnpackBudget& budget);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // The paths of every file in the archive, in archive order.
    QStringList names() const;

    // True when the archive holds a file at `name` (letter case ignored where no file has
    // exactly that name).
    bool contains(const QString& name) const;

    // What the archive states the file at `name` unpacks to, which may be a lie; -1 when it
    // holds no such file or does not say.
    qint64 statedSize(const QString& name) const;

    // The content of the file at `name`: the one of exactly that name, else one that differs
    // in letter case only. Throws AppError when there is
    // none, when it is damaged, or when the files read so far would unpack to more than the
    // cap.
    QByteArray read(const QString& name);

    // Reads the file at `name` as read() does, handing its content to `piece` a part at a
    // time, in order, so that it never stands in memory whole; throws as read() does, after
    // the parts that came out before the fault.
    void read(const QString& name, const std::function<void(QByteArrayView)>& piece);

private:
    struct Closer {
        void operator()(zip* archive) const;
    };

    QByteArray m_bytes; // libzip reads from it as long as the archive is open
    QString m_fileName;
    UnpackBudget m_ownBudget; // for a reader with a cap of its own
    UnpackBudget* m_budget;
    std::unique_ptr<zip, Closer> m_archive;
};
