#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class NarrowCodePage;
class QFile;
class QFileDevice;
class QIODevice;

// The whole content of the file at `path`; throws AppError "Cannot open file ..." when it
// cannot be read.
QByteArray readFileBytes(const QString& path);

// What the file at `path` is when it is no regular file, links followed: "a named pipe", "a
// socket", "a device", "a folder" or "a special file"; empty for a regular file and where
// nothing is (opening it then says why). Reading anything but a regular file may wait for a
// writer for ever (a pipe) or never come to an end (a device such as /dev/zero).
QString notARegularFile(const QString& path);

// The regular file at `path`, open for reading; throws AppError "Cannot open file ..." naming
// it and the reason, and for anything else (see notARegularFile) "... It is a named pipe, not
// a document", `what` naming what it should have been. Never waits: the file is opened without
// blocking and looked at again once open, so a pipe put in its place meanwhile is refused too.
std::unique_ptr<QFile> openRegularFile(const QString& path, const QString& what);

// The whole content of the document at `path`, as readFileBytes gives it; documents are
// regular files, and anything else is refused without waiting (see openRegularFile).
QByteArray readDocumentBytes(const QString& path);

// The whole content of the regular file at `path`, read as readDocumentBytes reads a
// document; anything else is refused without waiting, `what` naming what it should have been
// ("code list", "project", "codebook", ...).
QByteArray readRegularFileBytes(const QString& path, const QString& what);

// Throws as readDocumentBytes does when the document at `path` cannot be read; reads nothing.
void checkDocumentFile(const QString& path);

// The lines of the text file at `path`, decoded by its signature (see decodeText).
QStringList loadTextLines(const QString& path, const NarrowCodePage& narrow);

// Replaces the file at `path` with `bytes` in one step, so that a failed write leaves an
// earlier file of that name whole; where the folder cannot take a temporary file but the file
// itself is writable, writes the file in place: a copy of its earlier bytes is kept in the
// program's data folder first (see keptCopies), the bytes written are read back, a failure
// puts the earlier bytes back, and where no copy can be kept the file is not written. A device
// (such as /dev/null) is written through, never replaced; a named pipe or a folder is refused. The
// new file keeps the permissions of the one it replaces, and its owner and group where the process
// may set them; through a symbolic link the link's target is replaced, never the link. Throws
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
    void commitInPlace();

    QString m_path;
    std::unique_ptr<QFileDevice> m_file;  // a QSaveFile, or a QFile written through or in place
    std::unique_ptr<QIODevice> m_pending; // in place: the new bytes, until commit()
};

// A copy of a file's earlier bytes that a write in place kept and did not remove: the process
// ended (a crash, a kill) before the write finished, or the earlier bytes could not be put
// back.
struct KeptCopy {
    QString original; // the file that was being written in place
    QString copy;     // the copy of its earlier bytes, under the original's name
    QDateTime when;   // when the copy was made
    QString note;     // the note naming the original, beside the copy
};

// The kept copies in the program's data folder, oldest first.
QList<KeptCopy> keptCopies();

// Writes the kept copy's bytes back over its original file, then removes the copy; throws
// AppError naming the file when it cannot, and the copy then stays.
void restoreKeptCopy(const KeptCopy& kept);

// Removes a kept copy the user no longer wants.
void discardKeptCopy(const KeptCopy& kept);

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
