#include "tests/cli/clirun.h"
#include "tests/testutil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include <signal.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A plain-text document of about `lines` lines of interview text.
QByteArray interview(int lines) {
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += "I: And then? R: Then my mother said the garden was hers, line " +
                QByteArray::number(i) + ".\r\n";
    return text;
}

QStringList filesIn(const TempFolder& folder) {
    return QDir(folder.path(QString())).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// True while process `pid` holds a file of `folder` open other than `input`: the save's
// temporary file (unnamed ones show as "folder/#inode (deleted)"), or the output itself.
bool writesInto(qint64 pid, const QString& folder, const QString& input) {
    const QString fds = u"/proc/%1/fd"_s.arg(pid);
    const QStringList entries =
        QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& fd : entries) {
        char buffer[4096];
        const QByteArray link = QFile::encodeName(fds + u'/' + fd);
        const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer);
        if (length <= 0)
            continue;
        const QString target = QFile::decodeName(QByteArray(buffer, length));
        if (target.startsWith(folder + u'/') && target != input)
            return true;
    }
    return false;
}

// Starts tessmark-cli with `args` in the Western code page.
void start(QProcess& process, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TESSMARK_CODEPAGE"_s, u"windows-1252"_s);
    process.setProcessEnvironment(env);
    process.start(QString::fromUtf8(TESSMARK_CLI_PATH), args);
}

// True while `process` runs; QProcess learns of its end only when asked.
bool isRunning(QProcess& process) {
    return process.state() == QProcess::Running && !process.waitForFinished(0);
}

// Waits until `process` writes into `folder`; false when it ended first.
bool waitForWriting(QProcess& process, const QString& folder, const QString& input) {
    while (isRunning(process)) {
        if (writesInto(process.processId(), folder, input))
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

// A save killed at any moment leaves the whole earlier file or the whole new one, never a
// mix or a truncated file. Half the kills come at any moment of a run, loading included;
// the other half while the output is being written, or just after, so both outcomes occur.
TEST(KillSave, OutputIsTheWholeOldOrTheWholeNewFile) {
    TempFolder folder;
    const QString dir = QFileInfo(folder.path(QString())).canonicalFilePath();
    const QString document = dir + u"/interview.txt"_s;
    folder.write(u"interview.txt"_s, interview(40'000));
    const QString output = dir + u"/coded.rtf"_s;
    const QStringList args = {u"convert"_s, document, output};

    // The new file, once, from a run that is not disturbed; it also times the run and the
    // part of it from the first write of the output to the end.
    QElapsedTimer clock;
    QProcess first;
    clock.start();
    start(first, args);
    ASSERT_TRUE(first.waitForStarted());
    const bool seen = waitForWriting(first, dir, document);
    const qint64 writeStartMs = clock.elapsed();
    if (seen) {
        ASSERT_TRUE(first.waitForFinished(60'000));
    }
    const qint64 runMs = clock.elapsed();
    const qint64 writeMs = seen ? runMs - writeStartMs : 0;
    ASSERT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    const QByteArray newBytes = TempFolder::read(output);
    ASSERT_GT(newBytes.size(), 2'000'000);
    const QByteArray oldBytes = "{\\rtf1 the earlier document, which must survive}";

    std::mt19937 random(20261216);
    // Runs after the first are quicker (the files are cached): the delays stay within it.
    std::uniform_int_distribution<qint64> anyMomentUs(0, runMs * 800);
    std::uniform_int_distribution<qint64> writingUs(0, (writeMs + 1) * 1000);
    int oldSeen = 0;
    int newSeen = 0;
    int killed = 0;
    const int trials = 50;
    for (int trial = 0; trial < trials; ++trial) {
        const QString target = folder.write(u"coded.rtf"_s, oldBytes);
        QProcess process;
        start(process, args);
        ASSERT_TRUE(process.waitForStarted());
        const bool whileWriting = trial % 2 == 1;
        if (!whileWriting || waitForWriting(process, dir, document)) {
            std::this_thread::sleep_for(
                std::chrono::microseconds(whileWriting ? writingUs(random) : anyMomentUs(random)));
        }
        // Until QProcess has seen the end, the process id stays taken, if only by a zombie.
        if (isRunning(process) && process.processId() > 0) {
            ::kill(pid_t(process.processId()), SIGKILL);
            ++killed;
        }
        if (process.state() != QProcess::NotRunning) {
            ASSERT_TRUE(process.waitForFinished(60'000));
        }
        const QByteArray left = TempFolder::read(target);
        if (left == oldBytes)
            ++oldSeen;
        else if (left == newBytes)
            ++newSeen;
        else
            FAIL() << "trial " << trial << ": the output is neither file, " << left.size()
                   << " bytes";
    }
    // Where the system has unnamed temporary files, a killed save leaves nothing behind;
    // elsewhere its temporary file stays beside the output, under another name.
    const QStringList left = filesIn(folder);
    std::cout << "killed " << killed << " of " << trials << " runs of " << runMs
              << " ms, writing the output for the last " << writeMs << " ms: old file " << oldSeen
              << ", new file " << newSeen << "; other files " << left.size() - 2 << "\n";
    EXPECT_TRUE(left.contains(u"coded.rtf"_s));
    EXPECT_GT(killed, trials / 4) << "the kills hardly reach into the runs";
    EXPECT_GT(oldSeen, 0);
}

} // namespace
