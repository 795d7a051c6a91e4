#include "officedoc/officearchive.h"

#include "text/apperror.h"

using namespace Qt::StringLiterals;

namespace {

// An OLE compound file: what Word writes a password-protected document as (and what older
// .doc files are).
bool isCompoundFile(const QByteArray& bytes) {
    return bytes.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

// The stream names of a compound file are UTF-16 in its directory; an encrypted Office
// document holds one named "EncryptionInfo".
bool holdsEncryptionInfo(const QByteArray& bytes) {
    static const QByteArray name = [] {
        QByteArray littleEndian;
        for (const char c : QByteArrayView("EncryptionInfo"))
            littleEndian.append(c).append('\0');
        return littleEndian;
    }();
    return bytes.contains(name);
}

QByteArray checkedBytes(QByteArray bytes, const QString& fileName) {
    // libzip takes no bytes for an archive without files.
    if (bytes.isEmpty())
        throw AppError(u"\"%1\" is empty"_s.arg(fileName));
    if (isCompoundFile(bytes)) {
        if (holdsEncryptionInfo(bytes))
            throw AppError(passwordProtectedMessage(fileName));
        throw AppError(
            u"\"%1\" is a compound file, such as an older Word document (.doc), not "
            u"a .docx or .odt document; save it as .docx in its word processor"_s.arg(fileName));
    }
    return bytes;
}

// A document inside an archive is named in words as it always was: "ARCHIVE: ENTRY".
QString nameInWords(const ErrorPlace& place) {
    return place.part.isEmpty() ? place.file : place.file + u": "_s + place.part;
}

} // namespace

QString passwordProtectedMessage(const QString& fileName) {
    return u"\"%1\" is password-protected; remove the password in its word processor and "
           u"open it again"_s.arg(fileName);
}

OfficeArchive::OfficeArchive(QByteArray bytes, QString fileName, qint64 maxUnpacked)
    : m_place(fileName), m_fileName(fileName),
      m_zip(checkedBytes(std::move(bytes), fileName), fileName, maxUnpacked) {}

OfficeArchive::OfficeArchive(QByteArray bytes, QString fileName, UnpackBudget& budget)
    : OfficeArchive(std::move(bytes), ErrorPlace(std::move(fileName)), budget) {}

OfficeArchive::OfficeArchive(QByteArray bytes, ErrorPlace place, UnpackBudget& budget)
    : m_place(std::move(place)), m_fileName(nameInWords(m_place)),
      m_zip(checkedBytes(std::move(bytes), m_fileName), m_fileName, budget) {}

QByteArray OfficeArchive::read(const QString& part) {
    try {
        return m_zip.read(part);
    } catch (const AppError& error) {
        // The zip knows the document only by its name in words; what it places is placed
        // again where the document is, so that the message names the place one way.
        if (!error.place().isKnown() || m_place.part.isEmpty())
            throw;
        throw AppError(m_place, error.reason());
    }
}

void OfficeArchive::fail(const QString& reason) const {
    throw AppError(m_place, reason);
}
