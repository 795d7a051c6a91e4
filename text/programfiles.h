#pragma once

#include <QString>

// The folder of the program's executable.
QString programFolder();

// The folder an installed program's shared files (template, examples) are in: "share/tessmark"
// beside the folder of its executable, whether or not it exists.
QString installedDataFolder();

// Whether the program runs installed: its shared data folder is there.
bool isInstalledProgram();

// The folder for the program's own files when it runs from `programFolder`: that folder for
// a portable or build-tree program that may write there; the user's application-data folder
// for an installed program (whoever runs it, root included) or one whose folder refuses files.
QString dataFolderFor(const QString& programFolder);

// Where the program keeps its own file `name` ("backup.tmp", "result.htm"): in
// dataFolderFor(programFolder()), which is made when missing.
QString programDataPath(const QString& name);

// Makes programDataPath use `folder` from now on (tests give each run a folder of its own).
void setProgramDataFolder(const QString& folder);

// Where the open dialogs start: the program's folder, where the samples are; for an installed
// program `lastUsed` when it is a folder, else the user's documents folder (or home folder).
QString startFolder(const QString& lastUsed);
