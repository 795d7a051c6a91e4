#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class NarrowCodePage;
class QFileDevice;
class QIODevice;

// The whole content of the file at `path`; throws AppError "Cannot open file ..." when it
// cannot be read.
QByteArray readFileBytes(const QString& path);

// The lines of the text file at `path`, decoded by its signature (see decodeText).
QStringList loadTextLines(const QString& path, const NarrowCodePage& narrow);

// Replaces the file at `path` with `bytes` in one step, so that a failed write leaves an
// earlier file of that name whole; where the folder cannot take a temporary file but the file
// itself is writable, writes the file in place. A device (such as /dev/null) is written
// through, never replaced; a named pipe or a folder is refused. The new file keeps the
// permissions of the one it replaces, and its owner and group where the process may set
// them; through a symbolic link the link's target is replaced, never the link. Throws
// AppError on failure.
void writeFileAtomically(const QString& path, QByteArrayView bytes);

// Writes a file as writeFileAtomically does, a part at a time, for bytes made while they are
// written: nothing replaces the file at `path` before commit(); a writer that goes without
// one leaves an earlier file whole. Every call throws AppError on failure.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(QByteArrayView bytes);
    // The file being written, for writers that take a device; what goes to it is as written
    // by write(), and its errors surface at commit() at the latest.
    QIODevice& device();
    void commit();

private:
    [[noreturn]] void fail() const;

    QString m_path;
    std::unique_ptr<QFileDevice> m_file; // a QSaveFile, or a QFile written through a device
};

// Writes a new file at `path` a part at a time, never over anything: the file appears at
// commit(), whole, and only where nothing stands (no file, folder, pipe or symbolic link,
// which is never followed, whether it leads anywhere or not); a writer that goes without a
// commit leaves nothing behind. Every call throws AppError naming the file on failure, and
// commit() says "It exists already" when something holds the name.
class NewFileWriter {
public:
    explicit NewFileWriter(const QString& path);
    ~NewFileWriter();
    NewFileWriter(const NewFileWriter&) = delete;
    NewFileWriter& operator=(const NewFileWriter&) = delete;

    void write(QByteArrayView bytes);
    void commit();

private:
    [[noreturn]] void fail(const QString& reason);
    void flushBuffer();

    QString m_path;
    QString m_temporary; // the file written, until it takes its name
    int m_handle = -1;
    QByteArray m_buffer;
};

// Writes `lines` as UTF-16 LE with signature and CR LF after every line (see writeFileAtomically).
void saveTextLinesUtf16(const QString& path, const QStringList& lines);
