#include "text/programfiles.h"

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

QString& chosenFolder() {
    static QString folder;
    return folder;
}

} // namespace

QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

QString programDataPath(const QString& name) {
    QString& folder = chosenFolder();
    if (folder.isEmpty()) {
        folder = programFolder();
        if (!canWriteIn(folder)) {
            folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
            QDir().mkpath(folder);
        }
    }
    return QDir(folder).filePath(name);
}

void setProgramDataFolder(const QString& folder) {
    chosenFolder() = folder;
}
