#pragma once

#include "text/apperror.h"
#include "zip/ziparchive.h"

#include <QByteArray>
#include <QString>

// The zip archive of a Word or OpenDocument file, with the cap on what its parts unpack to
// that every archive from outside gets.
class OfficeArchive {
public:
    // Opens `bytes`, the file `fileName`. Throws AppError naming the file when it is
    // password-protected (Word keeps such files in an encrypted compound file, not a zip),
    // another compound file (an older .doc), no zip archive or a damaged one.
    OfficeArchive(QByteArray bytes, QString fileName, qint64 maxUnpacked = kMaxUnpackedBytes);
    // Opens `bytes` as above, its parts drawing on `budget` (that of the archive the file
    // came in), which must outlive it.
    OfficeArchive(QByteArray bytes, QString fileName, UnpackBudget& budget);
    // Opens `bytes`, the document at `place`: a file of its own, or the entry `place.part` of
    // the archive `place.file` (a project's source); its parts draw on `budget` as above.
    OfficeArchive(QByteArray bytes, ErrorPlace place, UnpackBudget& budget);

    // How a message names the document in words: its file, or "ARCHIVE: ENTRY" for an entry.
    const QString& fileName() const { return m_fileName; }
    // Where the document is, for an error placed in it or in one of its parts.
    const ErrorPlace& place() const { return m_place; }

    bool contains(const QString& part) const { return m_zip.contains(part); }

    // The bytes of `part`; throws AppError when it is missing, damaged or too large, one the
    // zip places placed at the document.
    QByteArray read(const QString& part);

    // Throws AppError "PLACE: REASON" at the document's place.
    [[noreturn]] void fail(const QString& reason) const;

private:
    ErrorPlace m_place;
    QString m_fileName;
    ZipReader m_zip;
};

// A password-protected file's message: "FILE" is password-protected ... .
QString passwordProtectedMessage(const QString& fileName);
