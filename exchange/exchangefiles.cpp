#include "exchange/exchangefiles.h"

#include "exchange/codeddocument.h"
#include "exchange/qdpxwriter.h"
#include "exchange/tables.h"

#include "text/textfile.h"

#include "text/apperror.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

QString exportedDocumentName(const QString& documentPath) {
    const QString name = QFileInfo(documentPath).fileName();
    return name.isEmpty() ? u"Untitled.txt"_s : name;
}

QString projectNameFor(const QString& path) {
    const QString name = QFileInfo(path).completeBaseName();
    return name.isEmpty() ? u"Tessmark project"_s : name;
}

void exportSegmentsCsv(const TTagArray& tags, const QString& documentPath, const QString& text,
                       const QString& path) {
    const CodedDocument document = codeDocument(tags, exportedDocumentName(documentPath), text);
    QSaveFile file(path);
    file.setDirectWriteFallback(true); // as writeFileAtomically does
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(u"Cannot create file \"%1\". %2"_s.arg(
            QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), file.errorString()));
    writeSegmentTable(file, tags, {document}, TableFormat::Csv);
    if (!file.commit())
        throw AppError(u"Cannot write file \"%1\". %2"_s.arg(
            QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), file.errorString()));
}

void exportRefiQdaProject(const TTagArray& tags, const QString& documentPath, const QString& text,
                          const QString& path) {
    const CodedDocument document = codeDocument(tags, exportedDocumentName(documentPath), text);
    writeFileAtomically(path, projectArchiveBytes(tags, {document}, projectNameFor(path)));
}
