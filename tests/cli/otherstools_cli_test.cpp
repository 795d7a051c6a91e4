/*
 * Runs the command-line tool on small projects and codebooks written to a temporary folder, then
 * checks its exit status, its messages and the files it leaves. One test exports documents to an
 * archive and counts the sources and codings in it. The other two go the opposite way: they build
 * exchange data by hand, import it and compare the result with text worked out in the test. Each
 * test has its own folder, and status is asserted before the output is read, so a failed run shows
 * its error text instead of a confusing mismatch.
 */
#include "project/projectfile.h"
#include "tests/cli/clirun.h"
#include "tests/testutil.h"
#include "zip/ziparchive.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One code whose tags are <G> and </G>; the documents of the export test carry these tags in their
// text.
const char kCodeList[] = "[Good]\nabbr=Good\nbegin=<G>\nend=</G>\ncolor=00A050\n";

// The number of sources and of codings in the project.qde of the archive `qdpx`.
std::pair<qsizetype, qsizetype> sourcesAndCodings(const QString& qdpx) {
    // The counts are of plain text, not of parsed XML. The opening bracket keeps closing tags out,
    // and the trailing space admits only elements with attributes.
    const QString qde = QString::fromUtf8(
        ZipReader(TempFolder::read(qdpx), qdpx, kMaxUnpackedBytes).read(u"project.qde"_s));
    return {qde.count(u"<TextSource "_s), qde.count(u"<Coding "_s)};
}

// Each document holds exactly one <G> passage, so the number of sources must equal the number of
// codings, and one expected figure serves for both.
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
    // The folder must exist for "sub/../anna.txt" to resolve to anna.txt on a file system that
    // walks the path step by step.
    QDir().mkpath(folder.path(u"sub"_s));
    const struct {
        const char* name;
        QStringList documents;
        // Documents left once repeats are dropped: anna plus a project of anna and ben makes three
        // mentions but 2 documents.
        qsizetype written;
    } cases[] = {
        {"the same path twice", {anna, anna}, 1},
        {"another spelling of it", {anna, folder.path(u"sub/../anna.txt"_s)}, 1},
        {"a document and a project holding it", {anna, project.path()}, 2},
        {"a project and one of its documents", {project.path(), ben}, 2},
    };
    for (const auto& c : cases) {
        const QString qdpx = folder.path(u"out.qdpx"_s);
        // Without this, the archive of the previous case could pass for the result of a run that
        // wrote nothing.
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

// A transcript as a tool on Windows exports it: emoji among the words, CR LF breaks, every
// word of it coded, its positions counted in UTF-16 units with CR LF as two (the indexes of
// a QString).
TEST(OtherToolsCli, AProjectCountingUtf16UnitsComesInOnItsWords) {
    // Each emoji lies outside the basic plane and takes two UTF-16 units, so counting code points
    // would shift every later position. The first coded word, "how", spans 9 to 12 here but would
    // span 8 to 11 in code points.
    const QString transcript = u"I: \U0001F600 So how was the first week?\r\n"
                               u"R: Honestly \U0001F389\U0001F389 it was great.\r\n\r\n"
                               u"I: And the <Beta>garden</Beta> \U0001F33B?\r\n"_s;
    QByteArray selections;
    QString expected;
    qsizetype copied = 0;
    int number = 0;
    // Matches words of two or more characters that start in lower case. "So" and the tag name
    // "Beta" are passed over, so the literal tags stay whole while "garden" between them is coded.
    const QRegularExpression word(u"\\b[a-z]\\w+"_s);
    for (const QRegularExpressionMatch& match : word.globalMatch(transcript)) {
        // Padding to 12 digits fills the last group of the GUID, so each selection and each coding
        // gets a distinct, well-formed one.
        const QByteArray n = QByteArray::number(++number).rightJustified(12, '0');
        selections += "<PlainTextSelection guid=\"cccccccc-0000-0000-0000-" + n +
                      "\" startPosition=\"" + QByteArray::number(match.capturedStart()) +
                      "\" endPosition=\"" + QByteArray::number(match.capturedEnd()) +
                      "\"><Coding guid=\"dddddddd-0000-0000-0000-" + n +
                      "\"><CodeRef targetGUID=\"aaaaaaaa-0000-0000-0000-000000000001\"/>"
                      "</Coding></PlainTextSelection>";
        // The expected text grows alongside the selections: first the stretch since the last
        // match, then the word in its tags. For "how" that is units 0 to 9, then <Word>how</Word>,
        // and copying resumes at 12.
        expected += transcript.sliced(copied, match.capturedStart() - copied) + u"<Word>"_s +
                    match.captured() + u"</Word>"_s;
        copied = match.capturedEnd();
    }
    // What follows the last match, from "</Beta>" on, would otherwise be lost.
    expected += transcript.sliced(copied);
    // No selection refers to "Beta"; it is declared so that the literal tags in the transcript
    // coincide with those of a real code.
    const QByteArray qde =
        "<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\"><CodeBook><Codes>"
        "<Code guid=\"aaaaaaaa-0000-0000-0000-000000000001\" name=\"Word\" isCodable=\"true\"/>"
        "<Code guid=\"aaaaaaaa-0000-0000-0000-000000000002\" name=\"Beta\" isCodable=\"true\"/>"
        "</Codes></CodeBook><Sources><TextSource guid=\"bbbbbbbb-0000-0000-0000-000000000001\" "
        "name=\"talk\" plainTextPath=\"internal://talk.txt\">" +
        selections + "</TextSource></Sources></Project>";
    TempFolder folder;
    const QString qdpx = folder.write(
        u"in.qdpx"_s, zipArchiveBytes({zipEntry(u"project.qde"_s, qde),
                                       zipEntry(u"sources/talk.txt"_s, transcript.toUtf8())},
                                      6));
    // The test does not create "out", so the command has to.
    const CliRun run = runTessmarkCli({u"from-qdpx"_s, qdpx, folder.path(u"out"_s)});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out),
              u"codes.ini\t2 codes\ntalk.txt\t%1 codings, positions counted in UTF-16 units\n"
              u"in.tessmark\tthe project of these documents\n"_s.arg(number));
    const QByteArray written = TempFolder::read(folder.path(u"out/talk.txt"_s));
    // Must hold before the next check, which skips these two bytes, the UTF-16 little-endian byte
    // order mark, and takes the rest as QChars in the host's byte order.
    ASSERT_TRUE(written.startsWith("\xFF\xFE"));
    EXPECT_EQ(
        QString(reinterpret_cast<const QChar*>(written.constData() + 2), (written.size() - 2) / 2),
        expected);
    // The whole error output is compared, so an extra warning fails the test too; the opening and
    // the closing tag are each reported once.
    EXPECT_EQ(run.err, u"The text of the source \"talk\" holds \"<Beta>\", a tag of the code "
                       u"\"Beta\": it is kept as it is, and reads as that code's tag.\n"
                       u"The text of the source \"talk\" holds \"</Beta>\", a tag of the code "
                       u"\"Beta\": it is kept as it is, and reads as that code's tag.\n"_s);
}

// Both codes named "Place" have a child, so the test can tell whether a renamed code keeps its
// own.
TEST(OtherToolsCli, CodebookNamesAlikeAreSaidToBeRenamed) {
    TempFolder folder;
    const QString qdc = folder.write(
        u"in.qdc"_s,
        "<CodeBook xmlns=\"urn:QDA-XML:codebook:1.0\"><Codes>"
        "<Code guid=\"aaaaaaaa-0000-0000-0000-000000000001\" name=\"Place\" isCodable=\"true\">"
        "<Code guid=\"aaaaaaaa-0000-0000-0000-000000000002\" name=\"Home\" isCodable=\"true\"/>"
        "</Code>"
        "<Code guid=\"aaaaaaaa-0000-0000-0000-000000000003\" name=\"Place\" isCodable=\"true\">"
        "<Code guid=\"aaaaaaaa-0000-0000-0000-000000000004\" name=\"Work\" isCodable=\"true\"/>"
        "</Code></Codes></CodeBook>");
    const QString ini = folder.path(u"codes.ini"_s);
    const CliRun run = runTessmarkCli({u"codelist-from-qdc"_s, qdc, ini});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, u"Two codes are named \"Place\": the later one is named \"Place (2)\".\n"_s);
    const QString written = QString::fromUtf8(TempFolder::read(ini));
    EXPECT_TRUE(written.contains(u"[Place (2)]"_s)) << written.toStdString();
    // "Work" must name its parent by the new name; with plain "Place" it would end up under the
    // first code, beside "Home".
    EXPECT_TRUE(written.contains(u"parent=Place (2)"_s)) << written.toStdString();
}

} // namespace
