#include "tests/cli/clirun.h"
#include "tests/testutil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include <signal.h>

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

// A save killed at any moment leaves the whole earlier file or the whole new one, never a
// mix or a truncated file. The delays spread over a whole run, loading included, and
// reach past its end, so both outcomes occur.
TEST(KillSave, OutputIsTheWholeOldOrTheWholeNewFile) {
    TempFolder folder;
    const QString document = folder.write(u"interview.txt"_s, interview(25'000));
    const QString output = folder.path(u"coded.rtf"_s);
    const QStringList args = {u"convert"_s, document, output};

    // The new file, once, from a run that is not disturbed; its length sets the delays.
    QElapsedTimer clock;
    clock.start();
    const CliRun whole = runTessmarkCli(args);
    const qint64 runMs = clock.elapsed();
    ASSERT_EQ(whole.status, 0) << whole.err.toStdString();
    const QByteArray newBytes = TempFolder::read(output);
    ASSERT_GT(newBytes.size(), 1'500'000);
    const QByteArray oldBytes = "{\\rtf1 the earlier document, which must survive}";

    std::mt19937 random(20261216);
    std::uniform_int_distribution<qint64> delayMs(0, runMs + runMs / 10);
    int oldSeen = 0;
    int newSeen = 0;
    int killed = 0;
    const int trials = 56;
    for (int trial = 0; trial < trials; ++trial) {
        const QString target = folder.write(u"coded.rtf"_s, oldBytes);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TESSMARK_CODEPAGE"_s, u"windows-1252"_s);
        process.setProcessEnvironment(env);
        process.start(QString::fromUtf8(TESSMARK_CLI_PATH), args);
        ASSERT_TRUE(process.waitForStarted());
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        if (process.state() == QProcess::Running) {
            ::kill(pid_t(process.processId()), SIGKILL);
            ++killed;
        }
        ASSERT_TRUE(process.waitForFinished(60'000));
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
    std::cout << "killed " << killed << " of " << trials << " runs of " << runMs << " ms: old file "
              << oldSeen << ", new file " << newSeen << "; other files " << left.size() - 2 << "\n";
    EXPECT_TRUE(left.contains(u"coded.rtf"_s));
    EXPECT_GT(killed, trials / 2) << "the delays hardly reach into the runs";
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
}

} // namespace
