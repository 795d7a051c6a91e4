#include "text/textfile.h"

#include "text/apperror.h"
#include "text/lines.h"
#include "text/textdecode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError(u"Cannot read file \"%1\". %2"_s.arg(displayPath(path), file.errorString()));
    return bytes;
}

QStringList loadTextLines(const QString& path, const NarrowCodePage& narrow) {
    return splitLines(decodeText(readFileBytes(path), narrow));
}

void writeFileAtomically(const QString& path, QByteArrayView bytes) {
    QSaveFile file(path);
    // A writable file in a folder that is not writable has no room for the temporary file:
    // writing in place there is better than refusing to save at all.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(
            u"Cannot create file \"%1\". %2"_s.arg(displayPath(path), file.errorString()));
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.commit())
        throw AppError(
            u"Cannot write file \"%1\". %2"_s.arg(displayPath(path), file.errorString()));
}

void saveTextLinesUtf16(const QString& path, const QStringList& lines) {
    writeFileAtomically(path, encodeUtf16LeWithSignature(joinLines(lines)));
}
