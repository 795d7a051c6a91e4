// libFuzzer target: random bytes as a project file. Oracles: a project that is read, written
// and read again has the same code list, the same documents in the same order and the same
// memos; and written a second time, its file is the bytes written the first time.
#include "project/projectfile.h"
#include "text/apperror.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "oracle failed: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read", path);
    return file.readAll();
}

QString describe(const Project& project) {
    QStringList lines{u"code list: "_s + project.codeListPath()};
    const QStringList documents = project.documentPaths();
    for (qsizetype i = 0; i < documents.size(); ++i)
        lines.append(u"%1 memo \"%2\""_s.arg(documents[i], project.memo(i)));
    return lines.join(u'\n');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Two levels down, so that paths may go up out of the project's folder and stay inside
    // the temporary one.
    static const QTemporaryDir root;
    static const bool made = QDir().mkpath(root.path() + u"/a/b"_s);
    if (!made)
        fail("cannot make the folder");
    const QString path = root.path() + u"/a/b/p.tessmark"_s;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            fail("cannot write", path);
    }
    Project first;
    try {
        first = Project::read(path);
    } catch (const AppError&) {
        return 0; // a refusal is an answer
    }
    if (first.shownNames().size() != first.documentCount())
        fail("the list shows another number of documents than the project has");
    try {
        first.write();
        const QByteArray written = fileBytes(path);
        const Project again = Project::read(path);
        if (describe(again) != describe(first))
            fail("written and read again, the project changed:",
                 u"\n%1\ninstead of\n%2"_s.arg(describe(again), describe(first)));
        again.write();
        if (fileBytes(path) != written)
            fail("written a second time, the file's bytes changed");
    } catch (const AppError& error) {
        fail("the project cannot be written or read again:", error.message());
    }
    return 0;
}
