#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What a run of tessmark-cli gave: its exit status and what it wrote.
struct CliRun {
    int status = -1;
    QByteArray out;
    QString err;
};

// Runs tessmark-cli with `args` in the Western code page, as a user does.
inline CliRun runTessmarkCli(const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSMARK_CODEPAGE"), QStringLiteral("windows-1252"));
    process.setProcessEnvironment(env);
    process.start(QString::fromUtf8(TESSMARK_CLI_PATH), args);
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitCode(), process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}
