#pragma once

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

    const QString& fileName() const { return m_fileName; }

    bool contains(const QString& part) const { return m_zip.contains(part); }

    // The bytes of `part`; throws AppError when it is missing, damaged or too large.
    QByteArray read(const QString& part) { return m_zip.read(part); }

    // Throws AppError "FILE: REASON".
    [[noreturn]] void fail(const QString& reason) const;

private:
    QString m_fileName;
    ZipReader m_zip;
};

// A password-protected file's message: "FILE" is password-protected ... .
QString passwordProtectedMessage(const QString& fileName);
