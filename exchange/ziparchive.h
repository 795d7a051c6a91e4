#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <QStringList>

#include <memory>

struct zip;

// The content of a file to be zipped, made piece by piece while the archive is written, so
// that a large file never stands in memory whole.
class ZipContent {
public:
    virtual ~ZipContent() = default;

    // The number of bytes of the whole content.
    virtual qint64 size() const = 0;

    // Goes back to the first piece.
    virtual void rewind() = 0;

    // Appends the next piece to the empty `out`; false, and nothing appended, at the end.
    virtual bool nextPiece(QByteArray& out) = 0;
};

// One file of a zip archive: its path inside the archive and its content. The content of an
// entry `alongside` is made and compressed on a second thread while the others are, so it
// must not share state with theirs.
struct ZipEntry {
    QString name;
    std::shared_ptr<ZipContent> content;
    bool alongside = false;
};

// An entry whose content is `bytes`.
ZipEntry zipEntry(const QString& name, const QByteArray& bytes);

// The bytes of a zip archive holding `entries` in order, each compressed with deflate at
// `level` (1 fastest to 9 smallest). The bytes are the same whichever thread gets on first.
// Throws AppError when libzip fails or a content throws it.
QByteArray zipArchiveBytes(const QList<ZipEntry>& entries, int level);

// Reads files out of a zip archive held in memory, with a cap on what they unpack to, so
// that a small archive cannot fill the memory.
class ZipReader {
public:
    // Opens the archive `bytes`; `fileName` is how errors name it. Throws AppError when the
    // bytes are no zip archive or a damaged one. At most `maxUnpacked` bytes are read out.
    ZipReader(QByteArray bytes, QString fileName, qint64 maxUnpacked);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // The paths of every file in the archive, in archive order.
    QStringList names() const;

    // True when the archive holds a file at `name` (letter case ignored).
    bool contains(const QString& name) const;

    // The content of the file at `name` (letter case ignored). Throws AppError when there is
    // none, when it is damaged, or when the files read so far would unpack to more than the
    // cap.
    QByteArray read(const QString& name);

private:
    struct Closer {
        void operator()(zip* archive) const;
    };

    QByteArray m_bytes; // libzip reads from it as long as the archive is open
    QString m_fileName;
    qint64 m_cap;
    qint64 m_budget; // what the cap leaves
    std::unique_ptr<zip, Closer> m_archive;
};
