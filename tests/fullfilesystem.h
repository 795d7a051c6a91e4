#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/mount.h>
#include <unistd.h>
#endif

// A small tmpfs mounted for the length of a test, which fill() makes full, so that saves meet
// a real "No space left on device" from the kernel (write, flush and close), not a stand-in.
// Mounting needs root (as on CI); elsewhere mounted() is false and the test is skipped.
class FullFileSystem {
public:
    // `inodes`, when given, caps the files the file system can hold (see useUpInodes).
    explicit FullFileSystem(qint64 bytes = 256 * 1024, qint64 inodes = 0) {
#ifdef Q_OS_LINUX
        QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
        if (inodes > 0)
            options += ",nr_inodes=" + QByteArray::number(inodes);
        m_mounted = m_dir.isValid() && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(),
                                               "tmpfs", 0, options.constData()) == 0;
#else
        Q_UNUSED(bytes);
        Q_UNUSED(inodes);
#endif
    }
    ~FullFileSystem() {
#ifdef Q_OS_LINUX
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
#endif
    }
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    bool mounted() const {
        return m_mounted;
    }
    QString root() const {
        return m_dir.path();
    }
    QString path(const QString& name) const {
        return QDir(m_dir.path()).filePath(name);
    }

    // Writes a file while there is room (before fill()).
    QString write(const QString& name, const QByteArray& bytes) const {
        const QString filePath = path(name);
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
            throw std::runtime_error("cannot write test fixture on the small file system");
        return filePath;
    }

    // Takes every free byte with a filler file; new empty files can still be made, as on a
    // full disk, but no byte can be written into them.
    void fill() const {
        QFile filler(path(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            throw std::runtime_error("cannot fill the small file system");
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        // The last, partly written block leaves a few bytes; take them one at a time.
        while (filler.write("f", 1) == 1) {
        }
    }

    // Makes empty files until no file can be made (on a file system mounted with `inodes`):
    // the folders then take no new file, though the files there may still be written.
    void useUpInodes() const {
        for (int i = 0;; ++i) {
            QFile file(path(QStringLiteral(".inode-%1").arg(i)));
            if (!file.open(QIODevice::WriteOnly))
                return;
            if (i > 100000)
                throw std::runtime_error("the small file system has no limit on its files");
        }
    }

    // Gives the filler's space back.
    void empty() const {
        QFile::remove(path(QStringLiteral(".filler")));
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// Skips the test where no small file system can be mounted (not root).
#define REQUIRE_FULL_FILE_SYSTEM(fs)                                                               \
    do {                                                                                           \
        if (!(fs).mounted())                                                                       \
            GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";                        \
    } while (false)
