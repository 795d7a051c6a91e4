#pragma once

// Files that are no documents, made for real: named pipes (with a writer that lets a blocked
// reader go, so that a reader that waits fails its test instead of hanging it) and sockets.

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

// A named pipe at `path`. From `releaseAfterMs` on, a writer opens and closes it again and
// again: whatever waits in open() or read() on it is let go at an end of file, and released()
// tells that something waited.
class NamedPipe {
public:
    explicit NamedPipe(const QString& path, int releaseAfterMs = 8000) : m_path(path) {
        const QByteArray name = QFile::encodeName(path);
        EXPECT_EQ(::mkfifo(name.constData(), 0600), 0) << std::strerror(errno);
        m_writer = std::thread([this, name, releaseAfterMs] {
            const auto from =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(releaseAfterMs);
            while (!m_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (std::chrono::steady_clock::now() < from)
                    continue;
                // Without a reader this fails at once (ENXIO); with one, the reader is let go.
                const int handle = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (handle >= 0) {
                    m_released = true;
                    ::close(handle);
                }
            }
        });
    }
    ~NamedPipe() {
        m_stop = true;
        m_writer.join();
    }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    const QString& path() const { return m_path; }
    bool released() const { return m_released; }

private:
    QString m_path;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_released = false;
    std::thread m_writer;
};

// A listening socket's file at `path`, as a server leaves one.
class SocketFile {
public:
    explicit SocketFile(const QString& path) : m_handle(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        EXPECT_LT(size_t(name.size()), sizeof(address.sun_path)) << "socket path too long";
        std::strncpy(address.sun_path, name.constData(), sizeof(address.sun_path) - 1);
        EXPECT_EQ(::bind(m_handle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0)
            << std::strerror(errno);
        ::listen(m_handle, 1);
    }
    ~SocketFile() { ::close(m_handle); }
    SocketFile(const SocketFile&) = delete;
    SocketFile& operator=(const SocketFile&) = delete;

private:
    int m_handle;
};
