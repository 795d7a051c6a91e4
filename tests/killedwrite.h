#pragma once

#include "text/textfile.h"

#include <QDir>
#include <QString>

#include <chrono>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Writes `later` over the file at `path` in a child process and kills it once the copy of the
// earlier file is in `keptFolder`, while the file is being written in place (the folder must
// take no new file). Tries again from `earlier` when a write ended before the kill; true once
// a write was killed.
inline bool killedWriteInPlace(const QString& path, const QByteArray& earlier,
                               const QByteArray& later, const QString& keptFolder) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        const pid_t child = fork();
        if (child < 0)
            return false;
        if (child == 0) {
            try {
                writeFileAtomically(path, later);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (!QDir(keptFolder).entryList({QStringLiteral("*.path")}, QDir::Files).isEmpty()) {
                ::kill(child, SIGKILL);
                waitpid(child, &status, 0);
                if (WIFSIGNALED(status))
                    return true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        writeFileAtomically(path, earlier); // it ended first: again from the earlier file
    }
    return false;
}
