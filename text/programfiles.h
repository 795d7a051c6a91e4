#pragma once

#include <QString>

// The folder of the program's executable.
QString programFolder();

// Where the program keeps its own file `name` ("backup.tmp", "result.htm"): the program's
// folder when it can be written (a portable or build-tree program), else the user's
// application-data folder, which is made when missing.
QString programDataPath(const QString& name);

// Makes programDataPath use `folder` from now on (tests give each run a folder of its own).
void setProgramDataFolder(const QString& folder);
