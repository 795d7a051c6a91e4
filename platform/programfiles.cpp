#include "platform/programfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace {

// Creating a file is the only test that holds for every reason a folder can refuse one.
bool canWriteIn(const QString& folder) {
    QTemporaryFile probe(folder + u"/.tessmark-XXXXXX"_s);
    return probe.open();
}

} // namespace

QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

QString programDataPath(const QString& name) {
    static const QString folder = [] {
        const QString own = programFolder();
        if (canWriteIn(own))
            return own;
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(data);
        return data;
    }();
    return QDir(folder).filePath(name);
}
