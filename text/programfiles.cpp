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

QString sharedDataFolderOf(const QString& programFolder) {
    // Relative to the executable, so a package unpacked under any prefix finds its own files.
    return QDir::cleanPath(programFolder + u"/../share/tessmark"_s);
}

} // namespace

QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

QString installedDataFolder() {
    return sharedDataFolderOf(programFolder());
}

bool isInstalledProgram() {
    return QFileInfo(installedDataFolder()).isDir();
}

QString dataFolderFor(const QString& programFolder) {
    // Root can write into /usr/bin, but files left there would outlive the package.
    if (!QFileInfo(sharedDataFolderOf(programFolder)).isDir() && canWriteIn(programFolder))
        return programFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString programDataPath(const QString& name) {
    QString& folder = chosenFolder();
    if (folder.isEmpty()) {
        folder = dataFolderFor(programFolder());
        QDir().mkpath(folder);
    }
    return QDir(folder).filePath(name);
}

void setProgramDataFolder(const QString& folder) {
    chosenFolder() = folder;
}

QString startFolder(const QString& lastUsed) {
    // A portable or build-tree program keeps its samples beside it; an installed program's
    // folder is a system folder that holds nothing of the user's.
    if (!isInstalledProgram())
        return programFolder();
    if (!lastUsed.isEmpty() && QFileInfo(lastUsed).isDir())
        return lastUsed;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}
