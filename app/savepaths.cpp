#include "app/savepaths.h"

QString EnsureExtension(const QString& path, const QString& extension) {
    return path.contains(extension, Qt::CaseSensitive) ? path : path + extension;
}

QString folderPart(const QString& shownPath) {
    qsizetype end = -1;
    for (QChar separator : {u'/', u'\\', u':'})
        end = qMax(end, shownPath.lastIndexOf(separator));
    return shownPath.left(end + 1);
}
