#include "exchange/projectnames.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

QString exportedDocumentName(const QString& documentPath) {
    const QString name = QFileInfo(documentPath).fileName();
    return name.isEmpty() ? u"Untitled.txt"_s : name;
}

QString projectNameFor(const QString& path) {
    const QString name = QFileInfo(path).completeBaseName();
    return name.isEmpty() ? u"Tessmark project"_s : name;
}
