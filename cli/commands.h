#pragma once

#include <QStringList>
#include <QTextStream>

// Each command takes the arguments after its name and returns the process's exit status:
// 0 done, 1 the command ran but failed, 2 bad arguments, files or expressions.
int runMatch(const QStringList& args, QTextStream& out, QTextStream& err);
int runAutocode(const QStringList& args, QTextStream& out, QTextStream& err);
int runStats(const QStringList& args, QTextStream& out, QTextStream& err);
int runConvert(const QStringList& args, QTextStream& out, QTextStream& err);
int runSegments(const QStringList& args, QTextStream& out, QTextStream& err);
int runMatrix(const QStringList& args, QTextStream& out, QTextStream& err);
int runCooccur(const QStringList& args, QTextStream& out, QTextStream& err);
int runQdc(const QStringList& args, QTextStream& out, QTextStream& err);
int runCodelistFromQdc(const QStringList& args, QTextStream& out, QTextStream& err);
int runQdpx(const QStringList& args, QTextStream& out, QTextStream& err);
int runFromQdpx(const QStringList& args, QTextStream& out, QTextStream& err);
int runAgree(const QStringList& args, QTextStream& out, QTextStream& err);
int runMerge(const QStringList& args, QTextStream& out, QTextStream& err);
int runCheck(const QStringList& args, QTextStream& out, QTextStream& err);
