#include "project/projectfile.h"
#include "tests/cli/clirun.h"
#include "tests/testutil.h"
#include "zip/ziparchive.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const char kCodeList[] = "[Good]\nabbr=Good\nbegin=<G>\nend=</G>\ncolor=00A050\n";

// The number of sources and of codings in the project.qde of the archive `qdpx`.
std::pair<qsizetype, qsizetype> sourcesAndCodings(const QString& qdpx) {
    const QString qde = QString::fromUtf8(
        ZipReader(TempFolder::read(qdpx), qdpx, kMaxUnpackedBytes).read(u"project.qde"_s));
    return {qde.count(u"<TextSource "_s), qde.count(u"<Coding "_s)};
}

TEST(OtherToolsCli, ADocumentNamedTwiceIsWrittenOnce) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    const QString anna = folder.write(u"anna.txt"_s, "<G>fine</G> day\r\n");
    const QString ben = folder.write(u"ben.txt"_s, "<G>bye</G> now\r\n");
    Project project(folder.path(u"study.tessmark"_s));
    project.setCodeListPath(codes);
    project.addDocuments({anna, ben});
    project.setMemo(0, u"Tired"_s);
    project.write();
    QDir().mkpath(folder.path(u"sub"_s));
    const struct {
        const char* name;
        QStringList documents;
        qsizetype written;
    } cases[] = {
        {"the same path twice", {anna, anna}, 1},
        {"another spelling of it", {anna, folder.path(u"sub/../anna.txt"_s)}, 1},
        {"a document and a project holding it", {anna, project.path()}, 2},
        {"a project and one of its documents", {project.path(), ben}, 2},
    };
    for (const auto& c : cases) {
        const QString qdpx = folder.path(u"out.qdpx"_s);
        QFile::remove(qdpx);
        const CliRun run =
            runTessmarkCli(QStringList{u"qdpx"_s, codes} + c.documents + QStringList{qdpx});
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err.toStdString();
        EXPECT_EQ(sourcesAndCodings(qdpx), std::make_pair(c.written, c.written)) << c.name;
        EXPECT_TRUE(run.err.contains(u"is named more than once: it is written once."_s))
            << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(
            QString::fromUtf8(run.out).startsWith(u"%1 documents, %1 codings"_s.arg(c.written)))
            << c.name << ": " << run.out.toStdString();
    }
    // The memo the project gives a document named before it goes out with it.
    const QString qdpx = folder.path(u"memo.qdpx"_s);
    ASSERT_EQ(runTessmarkCli({u"qdpx"_s, codes, anna, project.path(), qdpx}).status, 0);
    EXPECT_TRUE(ZipReader(TempFolder::read(qdpx), qdpx, kMaxUnpackedBytes)
                    .read(u"project.qde"_s)
                    .contains("Tired"));
}

} // namespace
