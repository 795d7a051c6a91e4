// libFuzzer target: random bytes as a REFI-QDA project archive. Input that does not start
// as a zip file does ("PK") is zipped first: up to its first NUL byte as "project.qde", the
// rest as "sources/s.txt", so that the project file is fuzzed past the archive's checksums.
// Oracles: the zip reader never hands out more than its cap; an archive that is read
// writes its files only into the output folder, as its code list and one file per
// document; and exporting what was read, then importing that, gives the same documents.
#include "exchange/importplan.h"
#include "exchange/qdpxreader.h"
#include "exchange/qdpxwriter.h"
#include "segments/codeddocument.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "zip/ziparchive.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Small, so that archives which unpack past it are easy to find.
constexpr qint64 kCap = 64 * 1024;

[[noreturn]] void fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "oracle failed: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

void checkTheCap(const QByteArray& bytes) {
    try {
        ZipReader zip(bytes, u"in.qdpx"_s, kCap);
        qint64 total = 0;
        for (const QString& name : zip.names()) {
            try {
                total += zip.read(name).size();
            } catch (const AppError&) {
            }
            if (total > kCap)
                fail("the archive's files unpacked to more than the cap:", QString::number(total));
        }
    } catch (const AppError&) {
    }
}

// Writes `project` into a folder two levels down in a fresh folder, and checks that every
// file made lies in that folder and is one the import means to write.
void checkTheWrittenFiles(const ImportedProject& project) {
    static const QTemporaryDir root;
    QDir(root.path()).removeRecursively();
    QDir().mkpath(root.path());
    const QString out = root.path() + u"/a/out"_s;
    bool written = true;
    try {
        writeImportedProject(project, out);
    } catch (const AppError&) {
        // A name the file system refuses, for one: then only the folder is checked.
        written = false;
    }

    // The names planned, shortened where the file system wants it.
    const QStringList planned = planImport(project, out).paths();
    const QSet<QString> expected(planned.cbegin(), planned.cend());
    QDirIterator it(root.path(),
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        const QString path = file.filePath();
        if (path == root.path() + u"/a"_s || path == out)
            continue;
        if (!path.startsWith(out + u'/') ||
            (written && (!file.isFile() || file.isSymLink() || !expected.contains(path))))
            fail("the import wrote what it should not:", path);
    }
}

void checkTheRoundTrip(const ImportedProject& project, const NarrowCodePage& narrow) {
    QList<CodedDocument> documents;
    try {
        for (const ImportedDocument& document : project.documents)
            documents.append(codeDocument(project.tags, document.fileName, document.text));
    } catch (const AppError&) {
        // Tags that are no valid pattern: such a code list cannot be exported.
        return;
    }
    const QByteArray archive = projectArchiveBytes(project.tags, documents, u"p"_s);
    const ImportedProject again = readProjectArchive(archive, u"p.qdpx"_s, narrow);
    if (again.documents.size() != project.documents.size())
        fail("exported and imported again, the number of documents changed");
    for (qsizetype i = 0; i < project.documents.size(); ++i) {
        const ImportedDocument& first = project.documents[i];
        const ImportedDocument& second = again.documents[i];
        if (first.fileName != second.fileName)
            fail("exported and imported again, a document's name changed:",
                 first.fileName + u" became "_s + second.fileName);
        if (first.text != second.text)
            fail("exported and imported again, a document's text changed:",
                 first.text.left(200) + u"\n---- became\n"_s + second.text.left(200));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const NarrowCodePage western(u"windows-1252"_s);
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!bytes.startsWith("PK")) {
        const qsizetype nul = bytes.indexOf('\0');
        bytes =
            zipArchiveBytes({zipEntry(u"project.qde"_s, bytes.first(nul < 0 ? size : nul)),
                             zipEntry(u"sources/s.txt"_s, nul < 0 ? "" : bytes.sliced(nul + 1))},
                            1);
    }
    checkTheCap(bytes);
    ImportedProject project;
    try {
        project = readProjectArchive(bytes, u"in.qdpx"_s, western, kCap);
    } catch (const AppError&) {
        return 0;
    }
    checkTheWrittenFiles(project);
    checkTheRoundTrip(project, western);
    return 0;
}
