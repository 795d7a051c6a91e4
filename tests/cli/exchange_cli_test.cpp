#include "codelist/codelistini.h"
#include "exchange/qdpxreader.h"
#include "project/projectfile.h"
#include "tests/cli/clirun.h"
#include "tests/exchange/exchangecorpus.h"
#include "tests/fullfilesystem.h"
#include "tests/officedoc/officedocxml.h"
#include "tests/testutil.h"
#include "text/codepage.h"
#include "text/textdecode.h"
#include "zip/ziparchive.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const char kCodeList[] = "[Good]\nabbr=Good\nbegin=<G>\nend=</G>\ncolor=00A050\n"
                         "description=Good things, \"mostly\"\n"
                         "[-]\n"
                         "[Bye]\nabbr=Bye\nbegin=<B>\nend=</B>\nregExpr=bye\n";

QString utf8(const QByteArray& bytes) {
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    return QString::fromUtf8(bytes.sliced(std::min<qsizetype>(3, bytes.size())));
}

QByteArray utf16Document(const QString& text) {
    return encodeUtf16LeWithSignature(text);
}

TEST(ExchangeCli, TablesCountPositionsInTheTextWithoutTags) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    // UTF-8 with signature and lone LF: the signature is no text, each LF becomes CR LF.
    const QString doc = folder.write(
        u"one.txt"_s, "\xEF\xBB\xBF\xF0\x9F\x98\x80 <G>good, <B>bye</B></G>\nsee <B>you</B>");
    const CliRun segments = runTessmarkCli({u"segments"_s, codes, doc});
    EXPECT_EQ(segments.status, 0) << segments.err.toStdString();
    EXPECT_EQ(utf8(segments.out), u"document,code,abbreviation,start,end,line,depth,text\r\n"
                                  u"one.txt,Good,Good,2,11,1,0,\"good, bye\"\r\n"
                                  u"one.txt,Bye,Bye,8,11,1,1,bye\r\n"
                                  u"one.txt,Bye,Bye,17,20,2,0,you\r\n"_s);

    const QString tsv = folder.path(u"segments.tsv"_s);
    const CliRun toFile =
        runTessmarkCli({u"segments"_s, codes, doc, u"--tsv"_s, u"--output"_s, tsv});
    EXPECT_EQ(toFile.status, 0);
    EXPECT_TRUE(toFile.out.isEmpty());
    EXPECT_TRUE(
        utf8(TempFolder::read(tsv)).endsWith(u"one.txt\tBye\tBye\t17\t20\t2\t0\tyou\r\n"_s));

    const QString two = folder.write(u"two.txt"_s, "<B>x</B>");
    EXPECT_EQ(utf8(runTessmarkCli({u"matrix"_s, codes, doc, two}).out),
              u"code,one.txt,two.txt,total\r\nGood,1,0,1\r\nBye,2,1,3\r\ntotal,3,1,4\r\n"_s);
    EXPECT_EQ(utf8(runTessmarkCli({u"cooccur"_s, codes, doc, two, u"--tsv"_s}).out),
              u"code\tGood\tBye\r\nGood\t0\t1\r\nBye\t1\t0\r\n"_s);
}

TEST(ExchangeCli, TablesReportBadArguments) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    for (const QString& command : {u"segments"_s, u"matrix"_s, u"cooccur"_s}) {
        EXPECT_EQ(runTessmarkCli({command, codes}).status, 2);
        const CliRun missing = runTessmarkCli({command, codes, folder.path(u"none.txt"_s)});
        EXPECT_EQ(missing.status, 2);
        EXPECT_TRUE(missing.err.contains(u"none.txt"_s)) << missing.err.toStdString();
        EXPECT_EQ(runTessmarkCli({command, codes, codes, u"--output"_s}).status, 2);
    }
}

TEST(ExchangeCli, CodebookGoesOutAndComesBack) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    const QString qdc = folder.path(u"codes.qdc"_s);
    const CliRun exported = runTessmarkCli({u"qdc"_s, codes, qdc});
    EXPECT_EQ(exported.status, 0) << exported.err.toStdString();
    const QString ini = folder.path(u"back.ini"_s);
    EXPECT_EQ(runTessmarkCli({u"codelist-from-qdc"_s, qdc, ini}).status, 0);
    // Names, colours and descriptions come back; the separator does not.
    EXPECT_EQ(utf8(TempFolder::read(ini)),
              u"[Good]\r\nabbr=Good\r\nbegin=<Good>\r\nend=</Good>\r\ncolor=00A050\r\n"
              u"description=Good things, \"mostly\"\r\n"
              u"[Bye]\r\nabbr=Bye\r\nbegin=<Bye>\r\nend=</Bye>\r\ncolor=000000\r\n"_s);

    EXPECT_EQ(schemaComplaint(TempFolder::read(qdc), u"Codebook.xsd"_s), QString());
}

TEST(ExchangeCli, BadCodebooksWriteNothing) {
    TempFolder folder;
    const QString ini = folder.path(u"out.ini"_s);
    const struct {
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"<CodeBook>\n<Codes>\n<Code name=\"a\">\n</Codes>", u"line 4: Opening and ending tag"_s},
        {"<!DOCTYPE x [<!ENTITY e \"e\">]>\n<CodeBook/>", u"line 1: a DOCTYPE is not allowed"_s},
        {"<Project/>", u"line 1: this is no REFI-QDA codebook"_s},
    };
    for (const auto& c : cases) {
        const QString qdc = folder.write(u"in.qdc"_s, c.bytes);
        const CliRun run = runTessmarkCli({u"codelist-from-qdc"_s, qdc, ini});
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.startsWith(u"\"%1\", %2"_s.arg(qdc, c.message)))
            << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(ini));
    }
    // A code list of separators alone fails as every command fails on one without a code.
    EXPECT_EQ(runTessmarkCli({u"qdc"_s, folder.write(u"empty.ini"_s, "[-]\n"), ini}).status, 1);
}

// The selections of a project file, as "start end" texts in file order.
QStringList positionsIn(const QString& qdpx) {
    const QByteArray qde =
        ZipReader(TempFolder::read(qdpx), qdpx, kMaxUnpackedBytes).read(u"project.qde"_s);
    QStringList positions;
    const QRegularExpression pattern(u"startPosition=\"(\\d+)\" endPosition=\"(\\d+)\""_s);
    for (const QRegularExpressionMatch& match : pattern.globalMatch(QString::fromUtf8(qde)))
        positions.append(match.captured(1) + u' ' + match.captured(2));
    return positions;
}

TEST(ExchangeCli, ProjectRoundTripGivesByteIdenticalDocuments) {
    TempFolder folder;
    // The examples, auto-coded, and generated documents with emoji, CR LF, crossing and
    // nested codes; all as Tessmark saves them.
    const QString examples = QStringLiteral(TESSMARK_SOURCE_DIR "/examples/");
    const QString coded = folder.path(u"interview.txt"_s);
    ASSERT_EQ(runTessmarkCli(
                  {u"autocode"_s, examples + u"codes.ini"_s, examples + u"interview.txt"_s, coded})
                  .status,
              0);
    QStringList documents{coded};
    for (unsigned seed = 1; seed <= 3; ++seed)
        documents.append(folder.write(u"generated %1.txt"_s.arg(seed),
                                      utf16Document(corpusDocument(seed, 150, 5))));
    TTagArray generated = corpusCodes(5);
    const TTagArray examplesCodes = codeListFromText(
        decodeText(TempFolder::read(examples + u"codes.ini"_s), NarrowCodePage(u"windows-1252"_s)),
        NarrowCodePage(u"windows-1252"_s));
    const QString codes = folder.write(u"all.ini"_s, codeListFileBytes(examplesCodes + generated));

    const QString qdpx = folder.path(u"project.qdpx"_s);
    const CliRun exported =
        runTessmarkCli(QStringList{u"qdpx"_s, codes} + documents + QStringList{qdpx});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    const QString out = folder.path(u"imported"_s);
    const CliRun imported = runTessmarkCli({u"from-qdpx"_s, qdpx, out});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.err, QString());
    for (const QString& document : documents) {
        const QString name = QFileInfo(document).fileName();
        EXPECT_EQ(TempFolder::read(out + u'/' + name), TempFolder::read(document))
            << name.toStdString();
    }
    EXPECT_EQ(TempFolder::read(out + u"/codes.ini"_s), TempFolder::read(codes));

    // Exported again from what came in, the positions are the same.
    QStringList again{u"qdpx"_s, out + u"/codes.ini"_s};
    for (const QString& document : documents)
        again.append(out + u'/' + QFileInfo(document).fileName());
    const QString second = folder.path(u"again.qdpx"_s);
    ASSERT_EQ(runTessmarkCli(again + QStringList{second}).status, 0);
    EXPECT_EQ(positionsIn(second), positionsIn(qdpx));
    EXPECT_GT(positionsIn(qdpx).size(), 100);

    const QByteArray qde =
        ZipReader(TempFolder::read(qdpx), qdpx, kMaxUnpackedBytes).read(u"project.qde"_s);
    EXPECT_EQ(schemaComplaint(qde, u"Project.xsd"_s), QString());
}

// A project's document memos go out as notes on their sources and come back into the
// project file the import writes beside the documents.
TEST(ExchangeCli, DocumentMemosGoOutWithTheProjectAndComeBack) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    Project project(folder.path(u"study.tessmark"_s));
    project.setCodeListPath(codes);
    project.addDocuments({folder.write(u"anna.txt"_s, "<G>fine</G> day\r\n"),
                          folder.write(u"ben.txt"_s, "bye now\r\n")});
    const QString memo = u"Tired after 40 minutes.\nSaid \"C:\\temp\" twice; \u00E9t\u00E9 <&>"_s;
    project.setMemo(0, memo);
    project.write();

    const QString qdpx = folder.path(u"study.qdpx"_s);
    const CliRun exported = runTessmarkCli({u"qdpx"_s, codes, project.path(), qdpx});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(exported.out),
              u"2 documents, 1 codings written to %1\n"_s.arg(qdpx));
    const QByteArray qde =
        ZipReader(TempFolder::read(qdpx), qdpx, kMaxUnpackedBytes).read(u"project.qde"_s);
    EXPECT_EQ(schemaComplaint(qde, u"Project.xsd"_s), QString());

    const QString out = folder.path(u"in"_s);
    const CliRun imported = runTessmarkCli({u"from-qdpx"_s, qdpx, out});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(imported.out),
              u"codes.ini\t2 codes\nanna.txt\t1 codings, a memo\nben.txt\t0 codings\n"
              u"study.tessmark\tthe project of these documents\n"_s);
    const Project back = Project::read(out + u"/study.tessmark"_s);
    EXPECT_EQ(back.codeListPath(), QDir(out).filePath(u"codes.ini"_s));
    ASSERT_EQ(back.documentCount(), 2);
    EXPECT_EQ(back.documentPaths()[0], QDir(out).filePath(u"anna.txt"_s));
    EXPECT_EQ(back.memo(0), memo);
    EXPECT_EQ(back.memo(1), QString());
    // Nothing was left out, so nothing is said to be.
    EXPECT_FALSE(imported.out.contains("Skipped"));

    // Imported again into the same folder, the project file there is kept, memos and all.
    Project changed = Project::read(out + u"/study.tessmark"_s);
    changed.setMemo(1, u"Ben, typed after the import"_s);
    changed.write();
    const QByteArray before = TempFolder::read(out + u"/study.tessmark"_s);
    const CliRun again = runTessmarkCli({u"from-qdpx"_s, qdpx, out});
    EXPECT_EQ(again.status, 2);
    EXPECT_TRUE(again.err.contains(u"exists already"_s)) << again.err.toStdString();
    EXPECT_EQ(TempFolder::read(out + u"/study.tessmark"_s), before);

    // A project file given where the code list goes is a usage error.
    const CliRun swapped =
        runTessmarkCli({u"qdpx"_s, project.path(), codes, folder.path(u"x.qdpx"_s)});
    EXPECT_EQ(swapped.status, 2);
    EXPECT_TRUE(swapped.err.startsWith(u"usage:"_s)) << swapped.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.path(u"x.qdpx"_s)));
}

// A source with only a Word file is read as the window reads one; its selections count the
// characters of its text with one LF between paragraphs.
TEST(ExchangeCli, ASourceOfOnlyAWordFileComesInCoded) {
    TempFolder folder;
    const QByteArray qde =
        "<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\">\n"
        "<CodeBook><Codes><Code guid=\"aaaaaaaa-0000-0000-0000-000000000001\" name=\"Work\" "
        "isCodable=\"true\"/></Codes></CodeBook>\n<Sources>"
        "<TextSource guid=\"bbbbbbbb-0000-0000-0000-000000000001\" name=\"Interview\" "
        "richTextPath=\"internal://talk.docx\">"
        "<PlainTextSelection guid=\"cccccccc-0000-0000-0000-000000000001\" startPosition=\"14\" "
        "endPosition=\"17\"><Coding guid=\"dddddddd-0000-0000-0000-000000000001\">"
        "<CodeRef targetGUID=\"aaaaaaaa-0000-0000-0000-000000000001\"/></Coding>"
        "</PlainTextSelection></TextSource></Sources></Project>\n";
    const QByteArray word =
        officexml::docx("<w:p><w:r><w:t>Hello, \xC3\xA9t\xC3\xA9</w:t></w:r></w:p>"
                        "<w:p><w:r><w:t xml:space=\"preserve\">my job </w:t></w:r>"
                        "<w:r><w:rPr><w:b/></w:rPr><w:t>now</w:t></w:r></w:p>");
    const QString qdpx = folder.write(
        u"in.qdpx"_s,
        zipArchiveBytes({zipEntry(u"project.qde"_s, qde), zipEntry(u"sources/talk.docx"_s, word)},
                        6));
    const CliRun run = runTessmarkCli({u"from-qdpx"_s, qdpx, folder.path(u"out"_s)});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("Skipped")) << run.out.toStdString();
    const QByteArray written = TempFolder::read(folder.path(u"out/Interview.txt"_s));
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(written.constData() + 2), (written.size() - 2) / 2);
    EXPECT_TRUE(text.startsWith(u"Hello, \u00E9t\u00E9\r\nmy <Work>job</Work> now"_s))
        << text.toStdString();
}

// A Word source that cannot be read is named at one place: the project, the source's file in
// it, then the document's part and line.
TEST(ExchangeCli, AFaultInAWordSourceNamesTheProjectTheSourceAndThePart) {
    TempFolder folder;
    const QByteArray qde =
        "<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\">\n<Sources>"
        "<TextSource guid=\"bbbbbbbb-0000-0000-0000-000000000001\" name=\"Interview\" "
        "richTextPath=\"internal://talk.docx\"/></Sources></Project>\n";
    const QByteArray word = officexml::zipped(
        {{u"word/document.xml"_s, officexml::wordDocumentXml("<w:p>").chopped(5)}});
    const QString qdpx = folder.write(
        u"in.qdpx"_s,
        zipArchiveBytes({zipEntry(u"project.qde"_s, qde), zipEntry(u"sources/talk.docx"_s, word)},
                        6));
    const CliRun run = runTessmarkCli({u"from-qdpx"_s, qdpx, folder.path(u"out"_s)});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(
        run.err.startsWith(u'"' + qdpx + u"\", sources/talk.docx, word/document.xml, line 2: "_s))
        << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.path(u"out"_s)));
}

TEST(ExchangeCli, QdpxWantsAProjectFileName) {
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodeList);
    const QString last = folder.write(u"b.txt"_s, "<G>x</G>");
    EXPECT_EQ(runTessmarkCli({u"qdpx"_s, codes, folder.write(u"a.txt"_s, "a"), last}).status, 2);
    EXPECT_EQ(TempFolder::read(last), QByteArray("<G>x</G>"));
}

// A project with one code and one text source at `path` holding "four".
QByteArray projectArchive(const QByteArray& prolog, const QByteArray& path, const QByteArray& end,
                          const QByteArray& entryName = "sources/s.txt") {
    const QByteArray qde =
        prolog +
        "<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\">\n"
        "<CodeBook><Codes><Code guid=\"aaaaaaaa-0000-0000-0000-000000000001\" name=\"A\" "
        "isCodable=\"true\"/></Codes></CodeBook>\n"
        "<Sources><TextSource guid=\"bbbbbbbb-0000-0000-0000-000000000001\" "
        "name=\"../evil\" plainTextPath=\"" +
        path +
        "\">\n<PlainTextSelection guid=\"cccccccc-0000-0000-0000-000000000001\" "
        "startPosition=\"1\" endPosition=\"" +
        end +
        "\"><Coding guid=\"dddddddd-0000-0000-0000-000000000001\"><CodeRef "
        "targetGUID=\"aaaaaaaa-0000-0000-0000-000000000001\"/></Coding></PlainTextSelection>\n"
        "</TextSource></Sources></Project>\n";
    return zipArchiveBytes(
        {zipEntry(u"project.qde"_s, qde), zipEntry(QString::fromUtf8(entryName), "four")}, 6);
}

// `archive` with its first file stated to unpack to 2 GB, as a zip bomb does.
QByteArray bomb(QByteArray archive) {
    for (const auto& [signature, offset] :
         {std::pair("PK\x03\x04", 22), std::pair("PK\x01\x02", 24)}) {
        const qsizetype at = archive.indexOf(signature);
        archive.replace(at + offset, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
    }
    return archive;
}

TEST(ExchangeCli, BadProjectsWriteNothing) {
    const QByteArray good = projectArchive({}, "internal://s.txt", "3");
    const struct {
        const char* name;
        QByteArray archive;
        QString message;
    } cases[] = {
        {"truncated", good.chopped(30), u"is no zip archive or a damaged one"_s},
        {"bomb", bomb(good), u"unpacks to more than the 512 MB"_s},
        {"doctype",
         projectArchive("<!DOCTYPE Project [<!ENTITY e \"ee\">]>\n", "internal://s.txt", "3"),
         u"project.qde, line 1: a DOCTYPE is not allowed"_s},
        {"missing source", projectArchive({}, "internal://gone.txt", "3"),
         u"is missing: the archive holds no \"sources/gone.txt\""_s},
        {"outside the text", projectArchive({}, "internal://s.txt", "9"),
         u"the selection 1..9 lies outside the source"_s},
        {"climbing path", projectArchive({}, "internal://../evil.txt", "3", "sources/../evil.txt"),
         u"which is no file of the archive's sources folder"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const QString qdpx = folder.write(u"in.qdpx"_s, c.archive);
        const CliRun run = runTessmarkCli({u"from-qdpx"_s, qdpx, folder.path(u"out/deep"_s)});
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.startsWith(u"\"%1\""_s.arg(qdpx))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_EQ(QDir(folder.path(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{u"in.qdpx"_s});
    }
    // The good one comes in, its document named without the folders its name climbs.
    TempFolder folder;
    const QString qdpx = folder.write(u"in.qdpx"_s, good);
    const CliRun run = runTessmarkCli({u"from-qdpx"_s, qdpx, folder.path(u"out"_s)});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out), u"codes.ini\t1 codes\nevil.txt\t1 codings\n"
                                          u"in.tessmark\tthe project of these documents\n"_s);
    EXPECT_EQ(QDir(folder.path(u"out"_s)).entryList(QDir::Files),
              QStringList({u"codes.ini"_s, u"evil.txt"_s, u"in.tessmark"_s}));
}

TEST(ExchangeCli, ImportSaysWhatItLeftOut) {
    TempFolder folder;
    const QByteArray qde =
        "<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\">\n"
        "<CodeBook><Codes><Code guid=\"aaaaaaaa-0000-0000-0000-000000000001\" name=\"A\" "
        "isCodable=\"true\"/></Codes></CodeBook>\n<Sources>"
        "<TextSource guid=\"bbbbbbbb-0000-0000-0000-000000000001\" plainTextPath=\"notes.txt\"/>"
        "<TextSource guid=\"bbbbbbbb-0000-0000-0000-000000000002\" name=\"Letter\" "
        "richTextPath=\"internal://letter.rtf\"/>"
        "<VideoSource guid=\"bbbbbbbb-0000-0000-0000-000000000003\" name=\"Walk\" "
        "path=\"internal://walk.mp4\"/></Sources></Project>\n";
    const QString qdpx = folder.write(
        u"in.qdpx"_s,
        zipArchiveBytes({zipEntry(u"project.qde"_s, qde), zipEntry(u"sources/notes.txt"_s, "text")},
                        6));
    const CliRun run = runTessmarkCli({u"from-qdpx"_s, qdpx, folder.path(u"out"_s)});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out),
              u"codes.ini\t1 codes\nnotes.txt\t0 codings\n"
              u"in.tessmark\tthe project of these documents\nSkipped 1 text source with only "
              u"rich text (\"Letter\"), 1 video source (\"Walk\").\n"_s);
    EXPECT_EQ(QDir(folder.path(u"out"_s)).entryList(QDir::Files),
              QStringList({u"codes.ini"_s, u"in.tessmark"_s, u"notes.txt"_s}));
}

// A project of one code and the text sources `names`, the source i holding "text i" with
// its first four characters coded.
QByteArray sourcesArchive(const QStringList& names) {
    QByteArray qde = "<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\">\n"
                     "<CodeBook><Codes><Code guid=\"aaaaaaaa-0000-0000-0000-000000000001\" "
                     "name=\"A\" isCodable=\"true\"/></Codes></CodeBook>\n<Sources>";
    QList<ZipEntry> entries;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray n = QByteArray::number(i);
        QString name = names[i];
        qde += "<TextSource guid=\"bbbbbbbb-0000-0000-0000-00000000000" + n + "\" name=\"" +
               name.replace(u'&', u"&amp;"_s).toUtf8() + "\" plainTextPath=\"internal://s" + n +
               ".txt\"><PlainTextSelection guid=\"cccccccc-0000-0000-0000-00000000000" + n +
               "\" startPosition=\"0\" endPosition=\"4\"><Coding "
               "guid=\"dddddddd-0000-0000-0000-00000000000" +
               n +
               "\"><CodeRef targetGUID=\"aaaaaaaa-0000-0000-0000-000000000001\"/></Coding>"
               "</PlainTextSelection></TextSource>";
        entries.append(zipEntry(u"sources/s%1.txt"_s.arg(i), "text " + n));
    }
    qde += "</Sources></Project>\n";
    entries.prepend(zipEntry(u"project.qde"_s, qde));
    return zipArchiveBytes(entries, 6);
}

// The entries of `folder` with what each is: a file's bytes, a link's target, "<folder>".
QMap<QString, QByteArray> entriesOf(const QString& folder) {
    QMap<QString, QByteArray> entries;
    const QDir dir(folder);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (entry.isSymLink())
            entries[entry.fileName()] = "-> " + entry.symLinkTarget().toUtf8();
        else if (entry.isDir())
            entries[entry.fileName()] = "<folder>";
        else
            entries[entry.fileName()] = TempFolder::read(entry.filePath());
    }
    return entries;
}

// Anything at a name the import writes (the user's code list, a document of the same name, a
// link, whether it leads anywhere or not, a folder) stops it before it writes a byte, and
// every such name is said; a link is never followed out of the folder.
TEST(ExchangeCli, ImportWritesOverNothing) {
    const struct {
        const char* name;
        std::function<void(const TempFolder&)> make; // puts things into "out"
        QStringList said;
    } cases[] = {
        {"own code list",
         [](const TempFolder& f) { f.write(u"out/codes.ini"_s, "[Mine]\nbegin=<M>\nend=</M>\n"); },
         {u"\"codes.ini\" (a file)"_s}},
        {"document of the same name and the project file",
         [](const TempFolder& f) {
             f.write(u"out/anna.txt"_s, "my own transcript");
             f.write(u"out/in.tessmark"_s, "[Project]\n");
         },
         {u"\"anna.txt\" (a file)"_s, u"\"in.tessmark\" (a file)"_s}},
        {"link to a file outside",
         [](const TempFolder& f) {
             f.write(u"outside.txt"_s, "not to be touched");
             QFile::link(f.path(u"outside.txt"_s), f.path(u"out/anna.txt"_s));
         },
         {u"\"anna.txt\" (a symbolic link)"_s}},
        {"link to nothing",
         [](const TempFolder& f) {
             QFile::link(f.path(u"nowhere.ini"_s), f.path(u"out/codes.ini"_s));
         },
         {u"\"codes.ini\" (a symbolic link)"_s}},
        {"folder",
         [](const TempFolder& f) { QDir().mkpath(f.path(u"out/ben.txt"_s)); },
         {u"\"ben.txt\" (a folder)"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const QString qdpx = folder.write(u"in.qdpx"_s, sourcesArchive({u"anna"_s, u"ben"_s}));
        QDir().mkpath(folder.path(u"out"_s));
        c.make(folder);
        const QMap<QString, QByteArray> around = entriesOf(folder.path(QString()));
        const QMap<QString, QByteArray> inside = entriesOf(folder.path(u"out"_s));
        const CliRun run = runTessmarkCli({u"from-qdpx"_s, qdpx, folder.path(u"out"_s)});
        EXPECT_EQ(run.status, 2);
        for (const QString& said : c.said)
            EXPECT_TRUE(run.err.contains(said)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(u"Nothing was written"_s)) << run.err.toStdString();
        EXPECT_EQ(entriesOf(folder.path(u"out"_s)), inside);
        EXPECT_EQ(entriesOf(folder.path(QString())), around);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
}

// The folder itself may be a link the user names: the import goes where it leads.
TEST(ExchangeCli, ImportIntoAFolderNamedThroughALink) {
    TempFolder folder;
    const QString qdpx = folder.write(u"in.qdpx"_s, sourcesArchive({u"anna"_s}));
    QDir().mkpath(folder.path(u"real"_s));
    ASSERT_TRUE(QFile::link(folder.path(u"real"_s), folder.path(u"named"_s)));
    const CliRun run = runTessmarkCli({u"from-qdpx"_s, qdpx, folder.path(u"named"_s)});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(QDir(folder.path(u"real"_s)).entryList(QDir::Files),
              QStringList({u"anna.txt"_s, u"codes.ini"_s, u"in.tessmark"_s}));
}

// Names longer than the file system takes (255 bytes of UTF-8) are cut, keeping ".txt", and
// stay apart; what fits keeps its name; each shortened one is said on standard error, and
// the project file names the files as written.
TEST(ExchangeCli, ImportShortensNamesTooLongForTheFileSystem) {
    TempFolder folder;
    const QString longAscii = QString(300, u'a');
    const QString longAccented = QString(200, u'\u00e9');    // 400 bytes
    const QString longCombined = u"e\u0301"_s.repeated(100); // 300 bytes, never cut apart
    const QStringList names{longAscii, longAscii + u'b', longAccented, longCombined, u"short"_s};
    // The archive's own name makes the project file's, 250 + ".tessmark" bytes.
    const QString qdpx = folder.write(QString(250, u'p') + u".qdpx"_s, sourcesArchive(names));
    const QString out = folder.path(u"out"_s);
    const CliRun run = runTessmarkCli({u"from-qdpx"_s, qdpx, out});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QStringList written = QDir(out).entryList(QDir::Files);
    EXPECT_EQ(written.size(), 7) << written.join(u'\n').toStdString();
    QSet<QString> folded;
    for (const QString& name : written) {
        EXPECT_LE(name.toUtf8().size(), 255) << name.toStdString();
        folded.insert(name.toCaseFolded());
    }
    EXPECT_EQ(folded.size(), written.size());
    EXPECT_TRUE(written.contains(u"short.txt"_s));
    EXPECT_TRUE(written.contains(u"codes.ini"_s));
    EXPECT_EQ(QStringList(written).filter(QRegularExpression(u"^p+\\.tessmark$"_s)).size(), 1);
    EXPECT_EQ(run.err.count(u"too long a name"_s), 5) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"\"%1.txt\""_s.arg(longAccented))) << run.err.toStdString();
    // A combining accent stays with its letter.
    for (const QString& name : written) {
        if (name.startsWith(u'e')) {
            EXPECT_TRUE(name.endsWith(u"e\u0301.txt"_s)) << name.toStdString();
        }
    }

    const QString project =
        QDir(out).filePath(QStringList(written).filter(u".tessmark"_s).constFirst());
    const Project back = Project::read(project);
    ASSERT_EQ(back.documentCount(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray bytes = TempFolder::read(back.documentPaths()[i]);
        EXPECT_EQ(bytes, utf16Document(u"<A>text</A> %1\r\n"_s.arg(i))) << i;
    }
    // Each line of the output names a file as written.
    for (const QString& line : QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.contains(u'\t')) {
            EXPECT_TRUE(written.contains(line.section(u'\t', 0, 0))) << line.toStdString();
        }
    }
}

// A write that fails on the way (a full disk) takes back what the import wrote, the folder
// it made included.
TEST(ExchangeCli, ImportThatFailsTakesBackWhatItWrote) {
    FullFileSystem disk;
    REQUIRE_FULL_FILE_SYSTEM(disk);
    TempFolder folder;
    // The second document is too large for what is left once the first is written.
    const QByteArray qde =
        "<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\">\n<Sources>"
        "<TextSource guid=\"bbbbbbbb-0000-0000-0000-000000000001\" name=\"small\" "
        "plainTextPath=\"internal://a.txt\"/>"
        "<TextSource guid=\"bbbbbbbb-0000-0000-0000-000000000002\" name=\"large\" "
        "plainTextPath=\"internal://b.txt\"/></Sources></Project>\n";
    const QString qdpx = folder.write(
        u"in.qdpx"_s,
        zipArchiveBytes({zipEntry(u"project.qde"_s, qde), zipEntry(u"sources/a.txt"_s, "small"),
                         zipEntry(u"sources/b.txt"_s, QByteArray(400'000, 'x'))},
                        6));
    const CliRun run = runTessmarkCli({u"from-qdpx"_s, qdpx, disk.path(u"made/out"_s)});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains(u"large.txt"_s)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"No space left on device"_s)) << run.err.toStdString();
    EXPECT_EQ(QDir(disk.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

} // namespace
