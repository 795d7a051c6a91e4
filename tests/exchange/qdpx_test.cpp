#include "cli/clirunner.h"
#include "codelist/codelistini.h"
#include "codelist/codepalette.h"
#include "exchange/codebooklist.h"
#include "exchange/codebookxml.h"
#include "exchange/importplan.h"
#include "exchange/qdpxreader.h"
#include "exchange/qdpxwriter.h"
#include "segments/codeddocument.h"
#include "tests/exchange/exchangecorpus.h"
#include "tests/testutil.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/lines.h"
#include "text/textfile.h"
#include "zip/ziparchive.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The archive's shares run on threads of their own, so that which one gets on first varies.
WorkRunner& fourThreads() {
    static CliRunner runner(4);
    return runner;
}

const NarrowCodePage& western() {
    static const NarrowCodePage page(u"windows-1252"_s);
    return page;
}

QByteArray projectOf(const TTagArray& tags, const QStringList& texts) {
    QList<CodedDocument> documents;
    for (qsizetype i = 0; i < texts.size(); ++i)
        documents.append(codeDocument(tags, u"doc %1.txt"_s.arg(i + 1), texts[i]));
    return projectArchiveBytes(tags, documents, u"corpus"_s);
}

QByteArray projectFile(const QByteArray& archive) {
    return ZipReader(archive, u"p.qdpx"_s, kMaxUnpackedBytes).read(u"project.qde"_s);
}

TEST(Qdpx, RoundTripGivesTheDocumentsAndCodeListBack) {
    TTagArray tags = corpusCodes(6);
    tags.insert(3, separator());
    tags[0].RegExpr = u"\\bteam\\b"_s;
    tags[1].Description = u"Feelings & <moods>"_s;
    QStringList texts;
    for (unsigned seed = 1; seed <= 4; ++seed)
        texts.append(corpusDocument(seed, 200, 6));
    texts.append(u"no coding at all\r\n"_s);

    const QByteArray archive = projectOf(tags, texts);
    const ImportedProject project = readProjectArchive(archive, u"p.qdpx"_s, western());
    ASSERT_EQ(project.documents.size(), texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(project.documents[i].fileName, u"doc %1.txt"_s.arg(i + 1));
        EXPECT_EQ(project.documents[i].text, texts[i]) << "document " << i;
    }
    ASSERT_EQ(project.tags.size(), tags.size());
    for (qsizetype i = 0; i < tags.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(project.tags[i].Name, tags[i].Name);
        EXPECT_EQ(project.tags[i].BeginTag, tags[i].BeginTag);
        EXPECT_EQ(project.tags[i].EndTag, tags[i].EndTag);
        EXPECT_EQ(project.tags[i].Abbr, tags[i].Abbr);
        EXPECT_EQ(project.tags[i].ColorText.toUpper(), tags[i].ColorText.toUpper());
        EXPECT_EQ(project.tags[i].Description, tags[i].Description);
        EXPECT_EQ(project.tags[i].RegExpr, tags[i].RegExpr);
    }
    EXPECT_EQ(project.skippedSelections, 0);
    EXPECT_EQ(project.mergedCodings, 0);

    // Exported again, every selection keeps its place.
    QStringList again;
    for (const ImportedDocument& document : project.documents)
        again.append(document.text);
    const QRegularExpression positions(u"startPosition=\"\\d+\" endPosition=\"\\d+\""_s);
    const auto positionsOf = [&positions](const QByteArray& archive) {
        QStringList found;
        for (const auto& match : positions.globalMatch(QString::fromUtf8(projectFile(archive))))
            found.append(match.captured());
        return found;
    };
    EXPECT_EQ(positionsOf(projectOf(project.tags, again)), positionsOf(archive));
}

TEST(Qdpx, RoundTripKeepsTheCodeTreeAndTheListsOrder) {
    // The list's order is not the tree's: a child before its parent, a separator between them.
    TTagArray tags = corpusCodes(5);
    tags.insert(2, separator());
    tags[0].Parent = u"Code 3"_s; // K0 below K3
    tags[1].Parent = u"Code 0"_s; // K1 below K0
    tags[4].Parent = u"none"_s;   // K3's own parent is missing: it stands at the top
    tags[5].Parent = u"Code 1"_s;
    const QString text = u"<K3>a<K0>b<K1>c</K1></K0></K3> <K4>d</K4> <K2>e</K2>\r\n"_s;
    const QByteArray archive = projectOf(tags, {text});
    EXPECT_EQ(schemaComplaint(projectFile(archive), u"Project.xsd"_s), QString());

    const ImportedProject project = readProjectArchive(archive, u"p.qdpx"_s, western());
    EXPECT_EQ(codeListFileText(project.tags), codeListFileText(tags));
    ASSERT_EQ(project.documents.size(), 1);
    EXPECT_EQ(project.documents[0].text, text);
}

TEST(Qdpx, ProjectWithoutDocumentsKeepsItsCodeList) {
    // Found by fuzzing: a project read with no text source, exported again.
    const TTagArray tags = corpusCodes(3);
    const ImportedProject project =
        readProjectArchive(projectArchiveBytes(tags, {}, u"empty"_s), u"p.qdpx"_s, western());
    EXPECT_TRUE(project.documents.isEmpty());
    ASSERT_EQ(project.tags.size(), tags.size());
    EXPECT_EQ(project.tags[2].BeginTag, tags[2].BeginTag);
}

TEST(Qdpx, SelectionsAreCodePointsOfTheSourceText) {
    const TTagArray tags = corpusCodes(2);
    const QByteArray archive =
        projectOf(tags, {u"\U0001F600 a\r\n<K0>b\U0001F600<K1>c</K0>\r\nd</K1>\r\n"_s});
    const QString qde = QString::fromUtf8(projectFile(archive));
    EXPECT_TRUE(qde.contains(u"startPosition=\"5\" endPosition=\"8\""_s)) << qde.toStdString();
    EXPECT_TRUE(qde.contains(u"startPosition=\"7\" endPosition=\"11\""_s));
    const QString path =
        QRegularExpression(u"plainTextPath=\"internal://([^\"]+)\""_s).match(qde).captured(1);
    ZipReader zip(archive, u"p.qdpx"_s, kMaxUnpackedBytes);
    EXPECT_EQ(zip.read(u"sources/"_s + path), QByteArray("\xF0\x9F\x98\x80 a\r\nb\xF0\x9F\x98\x80"
                                                         "c\r\nd\r\n"));
}

TEST(Qdpx, SourceTextIsTheUtf8OfThePlainText) {
    const TTagArray tags = corpusCodes(2);
    const QString ascii = u"0123456789abcdefghij"_s;
    const QString high(QChar(0xD83D));
    const QString low(QChar(0xDE00));
    const QString lone(QChar(0xD800));
    const QStringList texts{
        // Runs of ASCII around characters of every width.
        ascii + u"\u00FC"_s + ascii + u"\u6F22"_s + ascii.first(7) + u"\U0001F600"_s + ascii,
        // A pair split by a tag, lone halves at a tag's edges and at the ends.
        low + ascii + high + u"<K0>"_s + low + ascii + u"</K0>"_s + lone + u"<K1>x</K1>"_s + high,
        // A pair across the end of a piece the text is made in.
        QString(8191, u'a') + u"\U0001F600<K0>"_s + QString(9000, u'\u00E9') + u"</K0>"_s};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(60).toStdString());
        const QByteArray archive = projectOf(tags, {text});
        const QString qde = QString::fromUtf8(projectFile(archive));
        const QString path =
            QRegularExpression(u"plainTextPath=\"internal://([^\"]+)\""_s).match(qde).captured(1);
        // Each stretch between tags goes through Qt's encoder on its own, which writes a
        // lone half of a pair as U+FFFD.
        const CodedDocument document = codeDocument(tags, u"d"_s, text);
        const auto utf8 = [](QStringView stretch) -> QByteArray {
            return QStringEncoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless)
                .encode(stretch);
        };
        QByteArray expected;
        qsizetype at = 0;
        for (const TextRange& tag : document.tags) {
            expected += utf8(QStringView(text).sliced(at, tag.from - at));
            at = tag.to;
        }
        expected += utf8(QStringView(text).sliced(at));
        EXPECT_EQ(ZipReader(archive, u"p.qdpx"_s, kMaxUnpackedBytes).read(u"sources/"_s + path),
                  expected);
    }
}

TEST(Qdpx, ProjectValidatesAgainstTheSchema) {
    TTagArray tags = corpusCodes(3);
    tags[1].Description = u"Why & <how>"_s;
    const QByteArray qde = projectFile(projectOf(tags, {corpusDocument(7, 40, 3), u"empty\r\n"_s}));
    EXPECT_EQ(schemaComplaint(qde, u"Project.xsd"_s), QString());
}

// A project as another tool writes it: nested codes, a text source with inline text and lone
// LF, a source in the archive with a signature, a PDF's text, a picture, overlapping
// codings of one code, and nested codings listed inner first.
const char kForeignProject[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Project xmlns="urn:QDA-XML:project:1.0" name="Other">
 <CodeBook><Codes>
  <Code guid="aaaaaaaa-0000-0000-0000-000000000001" name="Topic" isCodable="false">
   <Code guid="AAAAAAAA-0000-0000-0000-000000000002" name="Work" isCodable="true" color="#112233"/>
  </Code>
  <Code guid="aaaaaaaa-0000-0000-0000-000000000003" name="Mood" isCodable="true"/>
 </Codes></CodeBook>
 <Sources>
  <TextSource guid="bbbbbbbb-0000-0000-0000-000000000001" name="Inline.docx" richTextPath="internal://x.docx">
   <PlainTextContent>one
two &#x1F600; three</PlainTextContent>
   <PlainTextSelection guid="cccccccc-0000-0000-0000-000000000001" startPosition="4" endPosition="9">
    <Coding guid="dddddddd-0000-0000-0000-000000000001"><CodeRef targetGUID="aaaaaaaa-0000-0000-0000-000000000002"/></Coding>
   </PlainTextSelection>
   <PlainTextSelection guid="cccccccc-0000-0000-0000-000000000002" startPosition="0" endPosition="15">
    <Coding guid="dddddddd-0000-0000-0000-000000000002"><CodeRef targetGUID="aaaaaaaa-0000-0000-0000-000000000003"/></Coding>
   </PlainTextSelection>
   <Coding guid="dddddddd-0000-0000-0000-000000000009"><CodeRef targetGUID="aaaaaaaa-0000-0000-0000-000000000003"/></Coding>
  </TextSource>
  <TextSource guid="bbbbbbbb-0000-0000-0000-000000000002" name="../Sub/File.txt" plainTextPath="internal://b2.txt">
   <PlainTextSelection guid="cccccccc-0000-0000-0000-000000000003" startPosition="0" endPosition="3">
    <Coding guid="dddddddd-0000-0000-0000-000000000003"><CodeRef targetGUID="aaaaaaaa-0000-0000-0000-000000000003"/></Coding>
   </PlainTextSelection>
   <PlainTextSelection guid="cccccccc-0000-0000-0000-000000000004" startPosition="2" endPosition="5">
    <Coding guid="dddddddd-0000-0000-0000-000000000004"><CodeRef targetGUID="aaaaaaaa-0000-0000-0000-000000000003"/></Coding>
   </PlainTextSelection>
  </TextSource>
  <PDFSource guid="bbbbbbbb-0000-0000-0000-000000000003" name="Scan.pdf" path="internal://s.pdf">
   <PDFSelection guid="cccccccc-0000-0000-0000-000000000005" page="1" firstX="0" firstY="0" secondX="9" secondY="9"/>
   <Representation guid="bbbbbbbb-0000-0000-0000-000000000004" name="Scan.pdf" plainTextPath="internal://s.txt">
    <PlainTextSelection guid="cccccccc-0000-0000-0000-000000000006" startPosition="0" endPosition="4">
     <Coding guid="dddddddd-0000-0000-0000-000000000006"><CodeRef targetGUID="aaaaaaaa-0000-0000-0000-000000000002"/></Coding>
    </PlainTextSelection>
   </Representation>
  </PDFSource>
  <PictureSource guid="bbbbbbbb-0000-0000-0000-000000000005" name="Photo" path="internal://p.jpg">
   <PictureSelection guid="cccccccc-0000-0000-0000-000000000007" firstX="0" firstY="0" secondX="1" secondY="1"/>
  </PictureSource>
 </Sources>
</Project>
)";

TEST(Qdpx, ReadsOtherToolsProjects) {
    const QByteArray archive = zipArchiveBytes({zipEntry(u"project.qde"_s, kForeignProject),
                                                zipEntry(u"Sources/b2.txt"_s, "\xEF\xBB\xBF"
                                                                              "abcdef\r\n"),
                                                zipEntry(u"sources/s.txt"_s, "page one\n")},
                                               6);
    const ImportedProject project = readProjectArchive(archive, u"in.qdpx"_s, western());
    QStringList layout;
    for (const TTagInfo& tag : project.tags)
        layout.append(tag.Name + u'|' + tag.BeginTag + u'|' + tag.ColorText);
    EXPECT_EQ(layout, QStringList({u"Topic|<Topi>|C0392B"_s, u"Work|<Work>|112233"_s, u"-||"_s,
                                   u"Mood|<Mood>|661940"_s}));
    ASSERT_EQ(project.documents.size(), 3);
    EXPECT_EQ(project.documents[0].fileName, u"Inline.txt"_s);
    EXPECT_EQ(project.documents[0].text, u"<Mood>one\n<Work>two \U0001F600</Work> three</Mood>"_s);
    // The signature is no part of the text; overlapping codings of one code are joined.
    EXPECT_EQ(project.documents[1].fileName, u"File.txt"_s);
    EXPECT_EQ(project.documents[1].text, u"<Mood>abcde</Mood>f\r\n"_s);
    EXPECT_EQ(project.documents[2].fileName, u"Scan.txt"_s);
    EXPECT_EQ(project.documents[2].text, u"<Work>page</Work> one\n"_s);
    EXPECT_EQ(project.skippedSelections, 3);
    EXPECT_EQ(project.mergedCodings, 1);
}

// A project as other open-source tools write it: sources named by paths relative to the
// archive (in and outside "sources/"), without names; codes without colours, nested; two
// codings on one selection; and the parts Tessmark leaves out.
const char kToolProject[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Project xmlns="urn:QDA-XML:project:1.0" name="Board">
 <Users><User guid="eeeeeeee-0000-0000-0000-000000000001" name="ann"/></Users>
 <CodeBook><Codes>
  <Code guid="aaaaaaaa-0000-0000-0000-000000000001" name="Place" isCodable="true">
   <Description>Where it happens.
Also: \\server\n</Description>
   <Code guid="aaaaaaaa-0000-0000-0000-000000000002" name="Home" isCodable="true"/>
  </Code>
  <Code guid="aaaaaaaa-0000-0000-0000-000000000003" name="Time" isCodable="true">
   <Description>When, on one line</Description>
  </Code>
 </Codes>
 <Sets><Set guid="ffffffff-0000-0000-0000-000000000001" name="Codes set"/></Sets></CodeBook>
 <Variables><Variable guid="ffffffff-0000-0000-0000-000000000002" name="Age" typeOfVariable="Integer"/></Variables>
 <Cases><Case guid="ffffffff-0000-0000-0000-000000000003" name="Ann"/><Case guid="ffffffff-0000-0000-0000-000000000004" name="Bo"/></Cases>
 <Sources>
  <TextSource guid="bbbbbbbb-0000-0000-0000-000000000001" plainTextPath="board_2017.txt">
   <Description>Minutes of the board</Description>
   <PlainTextSelection guid="cccccccc-0000-0000-0000-000000000001" startPosition="0" endPosition="4">
    <Coding guid="dddddddd-0000-0000-0000-000000000001"><CodeRef targetGUID="aaaaaaaa-0000-0000-0000-000000000002"/></Coding>
    <Coding guid="dddddddd-0000-0000-0000-000000000002"><CodeRef targetGUID="aaaaaaaa-0000-0000-0000-000000000003"/></Coding>
   </PlainTextSelection>
  </TextSource>
  <TextSource guid="bbbbbbbb-0000-0000-0000-000000000002" plainTextPath="sources/board_2018.txt">
   <PlainTextSelection guid="cccccccc-0000-0000-0000-000000000002" startPosition="1" endPosition="3">
    <Coding guid="dddddddd-0000-0000-0000-000000000003"><CodeRef targetGUID="aaaaaaaa-0000-0000-0000-000000000001"/></Coding>
   </PlainTextSelection>
   <NoteRef targetGUID="99999999-0000-0000-0000-000000000002"/>
  </TextSource>
  <TextSource guid="bbbbbbbb-0000-0000-0000-000000000003" plainTextPath="board_2019.txt"/>
  <TextSource guid="bbbbbbbb-0000-0000-0000-000000000004" richTextPath="internal://letter.docx">
   <PlainTextSelection guid="cccccccc-0000-0000-0000-000000000004" startPosition="0" endPosition="2">
    <Coding guid="dddddddd-0000-0000-0000-000000000004"><CodeRef targetGUID="aaaaaaaa-0000-0000-0000-000000000001"/></Coding>
   </PlainTextSelection>
  </TextSource>
  <PictureSource guid="bbbbbbbb-0000-0000-0000-000000000005" name="Map" path="internal://map.png"/>
  <AudioSource guid="bbbbbbbb-0000-0000-0000-000000000006" name="Talk" path="internal://talk.mp3"/>
  <PDFSource guid="bbbbbbbb-0000-0000-0000-000000000007" name="Scan" path="internal://scan.pdf"/>
 </Sources>
 <Notes>
  <Note guid="99999999-0000-0000-0000-000000000001" name="Idea"><PlainTextContent>later</PlainTextContent></Note>
  <Note guid="99999999-0000-0000-0000-000000000002" name="On 2018"><PlainTextContent>Noisy room.&#13;&#10;Two speakers.</PlainTextContent></Note>
 </Notes>
 <Graphs><Graph guid="ffffffff-0000-0000-0000-000000000005" name="Map of codes"/></Graphs>
</Project>
)";

QByteArray toolArchive() {
    return zipArchiveBytes({zipEntry(u"project.qde"_s, kToolProject),
                            zipEntry(u"board_2017.txt"_s, "Town hall\n"),
                            zipEntry(u"sources/board_2018.txt"_s, "\xEF\xBB\xBF"
                                                                  "Caf\xC3\xA9 at noon\r\n"),
                            zipEntry(u"sources/board_2019.txt"_s, "none")},
                           6);
}

TEST(Qdpx, ReadsProjectsAsOtherToolsWriteThem) {
    const ImportedProject project = readProjectArchive(toolArchive(), u"in.qdpx"_s, western());
    QStringList names;
    for (const TTagInfo& tag : project.tags)
        names.append(tag.Name);
    EXPECT_EQ(names, QStringList({u"Place"_s, u"Home"_s, u"-"_s, u"Time"_s}));
    // Codes without a colour get distinct ones.
    EXPECT_NE(project.tags[0].Color, project.tags[1].Color);
    EXPECT_NE(project.tags[1].Color, project.tags[3].Color);
    EXPECT_NE(project.tags[0].Color, project.tags[3].Color);
    for (const qsizetype i : {0, 1, 3})
        EXPECT_TRUE(codePalette().contains(project.tags[i].Color)) << i;

    QStringList documents;
    for (const ImportedDocument& document : project.documents)
        documents.append(document.fileName + u": "_s + document.text);
    EXPECT_EQ(documents, QStringList({u"board_2017.txt: <Home><Time>Town</Time></Home> hall\n"_s,
                                      u"board_2018.txt: C<Plac>af</Plac>\u00E9 at noon\r\n"_s,
                                      u"board_2019.txt: none"_s}));
    EXPECT_EQ(project.documents[0].codings, 2);
    // A source's description and the notes on it are its memo; the project's note is not.
    EXPECT_EQ(project.documents[0].memo, u"Minutes of the board"_s);
    EXPECT_EQ(project.documents[1].memo, u"Noisy room.\nTwo speakers."_s);
    EXPECT_EQ(project.documents[2].memo, QString());

    EXPECT_EQ(skippedMessage(project),
              u"Skipped 1 text source with only rich text (\"letter.docx\"), 1 PDF source "
              u"without plain text (\"Scan\"), 1 picture source (\"Map\"), 1 audio source "
              u"(\"Talk\"), 1 note or description, 1 set, 1 graph, 2 cases, 1 variable, "
              u"1 coding of pictures, PDF pages, audio, video, whole sources or skipped "
              u"sources."_s);
}

TEST(Qdpx, DescriptionsOfSeveralLinesBecomeMemos) {
    const ImportedProject project = readProjectArchive(toolArchive(), u"in.qdpx"_s, western());
    ASSERT_EQ(project.tags.size(), 4);
    EXPECT_EQ(project.tags[0].Memo, u"Where it happens.\nAlso: \\\\server\\n"_s);
    EXPECT_EQ(project.tags[0].Description, u"Where it happens. Also: \\\\server\\n"_s);
    EXPECT_EQ(project.tags[3].Memo, QString());
    EXPECT_EQ(project.tags[3].Description, u"When, on one line"_s);
}

// Imported, exported and imported again, by the project and by its codebook alone.
TEST(Qdpx, ImportExportImportKeepsTheCodesAndEveryCoding) {
    const ImportedProject first = readProjectArchive(toolArchive(), u"in.qdpx"_s, western());
    QList<CodedDocument> documents;
    QStringList memos;
    for (const ImportedDocument& document : first.documents) {
        documents.append(codeDocument(first.tags, document.fileName, document.text));
        memos.append(document.memo);
    }
    const QByteArray archive =
        projectArchiveBytes(first.tags, documents, u"again"_s, serialRunner(), memos);
    EXPECT_EQ(schemaComplaint(projectFile(archive), u"Project.xsd"_s), QString());
    const ImportedProject second = readProjectArchive(archive, u"again.qdpx"_s, western());
    const TTagArray fromCodebook = codeListFromCodebook(
        readCodebookFile(codebookFileBytes(first.tags), u"c.qdc"_s), western());

    const auto codes = [](const TTagArray& tags) {
        QStringList all;
        for (const TTagInfo& tag : tags)
            all.append(
                QStringList{tag.Name, tag.Parent, tag.ColorText, tag.Description, tag.Memo}.join(
                    u'|'));
        return all;
    };
    EXPECT_EQ(codes(second.tags), codes(first.tags));
    EXPECT_EQ(codes(fromCodebook), codes(first.tags));
    ASSERT_EQ(second.documents.size(), first.documents.size());
    for (qsizetype i = 0; i < first.documents.size(); ++i) {
        EXPECT_EQ(second.documents[i].fileName, first.documents[i].fileName);
        EXPECT_EQ(second.documents[i].text, first.documents[i].text);
        EXPECT_EQ(second.documents[i].memo, first.documents[i].memo);
    }
    EXPECT_FALSE(first.documents[1].memo.isEmpty()) << "the round trip carries memos";
    // The memo goes out as the code's description, with its lines.
    EXPECT_TRUE(
        QString::fromUtf8(projectFile(archive))
            .contains(u"<Description>Where it happens.\nAlso: \\\\server\\n</Description>"_s));
}

TEST(Qdpx, CodesGetTheSameColoursWhateverTheOrderOfImport) {
    const auto coloursOf = [](const QByteArray& codes) {
        const QByteArray qde = "<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\">"
                               "<CodeBook><Codes>" +
                               codes + "</Codes></CodeBook></Project>";
        QHash<QString, ColorValue> colours;
        const ImportedProject project = readProjectArchive(
            zipArchiveBytes({zipEntry(u"project.qde"_s, qde)}, 6), u"p.qdpx"_s, western());
        for (const TTagInfo& tag : project.tags)
            colours.insert(tag.Name, tag.Color);
        return colours;
    };
    QList<QByteArray> codes;
    for (int i = 0; i < 5; ++i)
        codes.append("<Code guid=\"aaaaaaaa-0000-0000-0000-00000000000" + QByteArray::number(i) +
                     "\" name=\"C" + QByteArray::number(i) + "\" isCodable=\"true\"/>");
    const QHash<QString, ColorValue> forward = coloursOf(codes.join());
    std::reverse(codes.begin(), codes.end());
    EXPECT_EQ(coloursOf(codes.join()), forward);
    // Nested under one another, the codes keep their colours too.
    EXPECT_EQ(coloursOf(codes[0].chopped(2) + '>' + codes.sliced(1).join() + "</Code>"), forward);
}

// project.qde with one text source "doc" over `source` and one coding of `selection`.
QByteArray projectWith(const QByteArray& prolog, const QByteArray& path,
                       const QByteArray& selection) {
    return prolog +
           "<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\">\n"
           "<CodeBook><Codes><Code guid=\"aaaaaaaa-0000-0000-0000-000000000001\" name=\"A\" "
           "isCodable=\"true\"/></Codes></CodeBook>\n"
           "<Sources><TextSource guid=\"bbbbbbbb-0000-0000-0000-000000000001\" name=\"doc\" "
           "plainTextPath=\"" +
           path + "\">\n" + selection +
           "</TextSource></Sources>\n"
           "</Project>\n";
}

QByteArray selectionOf(const QByteArray& start, const QByteArray& end,
                       const QByteArray& code = "aaaaaaaa-0000-0000-0000-000000000001") {
    return "<PlainTextSelection guid=\"cccccccc-0000-0000-0000-000000000001\" startPosition=\"" +
           start + "\" endPosition=\"" + end +
           "\">\n<Coding guid=\"dddddddd-0000-0000-0000-000000000001\">"
           "<CodeRef targetGUID=\"" +
           code + "\"/></Coding></PlainTextSelection>\n";
}

QByteArray archiveWith(const QByteArray& qde, const QByteArray& source = "four") {
    return zipArchiveBytes({zipEntry(u"project.qde"_s, qde), zipEntry(u"sources/s.txt"_s, source)},
                           6);
}

// Sets the size a zip archive states for its first file, in its local and central headers.
QByteArray withStatedSize(QByteArray archive, quint32 size) {
    const auto patch = [&archive, size](const char* signature, qsizetype offset) {
        const qsizetype at = archive.indexOf(signature);
        for (int i = 0; i < 4; ++i)
            archive[at + offset + i] = char((size >> (8 * i)) & 0xFF);
    };
    patch("PK\x03\x04", 22);
    patch("PK\x01\x02", 24);
    return archive;
}

struct BadProjectCase {
    std::string name;
    QByteArray archive;
    QString message;
};

void PrintTo(const BadProjectCase& c, std::ostream* out) {
    *out << c.name;
}

class BadProjects : public testing::TestWithParam<BadProjectCase> {};

TEST_P(BadProjects, AreRefusedWithAClearError) {
    try {
        readProjectArchive(GetParam().archive, u"in.qdpx"_s, western(), 64 * 1024);
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().contains(GetParam().message)) << error.message().toStdString();
        EXPECT_TRUE(error.message().startsWith(u"\"in.qdpx\""_s)) << error.message().toStdString();
    }
}

const QByteArray kGood = projectWith({}, "internal://s.txt", selectionOf("1", "3"));
// A picture source, skipped, with elements nested far deeper than any real file.
const QByteArray kDeepPicture =
    "<PictureSource name=\"pic\">\n" + QByteArray("<a>").repeated(5'000) + "</Sources>";

INSTANTIATE_TEST_SUITE_P(
    Exchange, BadProjects,
    testing::Values(
        BadProjectCase{"Truncated", archiveWith(kGood).chopped(40),
                       u"is no zip archive or a damaged one"_s},
        BadProjectCase{"NoZipAtAll", "PK\x03\x04 not really", u"is no zip archive"_s},
        BadProjectCase{"StatedSizeOverTheCap", withStatedSize(archiveWith(kGood), 0x7FFFFFFF),
                       u"\"project.qde\" unpacks to more than the 65536 bytes"_s},
        BadProjectCase{"UnpacksOverTheCap", archiveWith(kGood + QByteArray(70 * 1024, ' ')),
                       u"\"project.qde\" unpacks to more than the 65536 bytes"_s},
        BadProjectCase{"StatedSizeLies",
                       withStatedSize(archiveWith(kGood + QByteArray(70 * 1024, ' ')), 100),
                       u"\"project.qde\" unpacks to more than the 65536 bytes"_s},
        BadProjectCase{"NoProjectFile", zipArchiveBytes({zipEntry(u"readme.txt"_s, "x")}, 6),
                       u"holds no \"project.qde\""_s},
        BadProjectCase{"Doctype",
                       archiveWith(projectWith("<!DOCTYPE Project [<!ENTITY x \"xxxxxxxx\">]>\n",
                                               "internal://s.txt", selectionOf("1", "3"))),
                       u"project.qde, line 1: a DOCTYPE is not allowed"_s},
        // The skipped source was walked one level of recursion per element.
        BadProjectCase{"DeeplyNestedSource",
                       archiveWith(projectWith({}, "internal://s.txt", selectionOf("1", "3"))
                                       .replace("</Sources>", kDeepPicture)),
                       u"project.qde, line 7: elements nest deeper than 256 levels"_s},
        BadProjectCase{"MalformedXml", archiveWith(kGood.chopped(12)),
                       u"project.qde, line 6: Premature end of document."_s},
        BadProjectCase{"NotAProject", archiveWith("<CodeBook/>"), u"this is no REFI-QDA project"_s},
        BadProjectCase{"MissingSource",
                       archiveWith(projectWith({}, "internal://gone.txt", selectionOf("1", "3"))),
                       u"line 3: the source \"doc\" is missing: the archive holds no "
                       u"\"sources/gone.txt\""_s},
        BadProjectCase{"ClimbingPath",
                       archiveWith(projectWith({}, "internal://../s.txt", selectionOf("1", "3"))),
                       u"names \"internal://../s.txt\", which is no file of the archive's "
                       u"sources folder"_s},
        BadProjectCase{
            "OutsideTheArchive",
            archiveWith(projectWith({}, "absolute:///etc/passwd", selectionOf("1", "3"))),
            u"outside the archive"_s},
        BadProjectCase{"EndBeyondTheText",
                       archiveWith(projectWith({}, "internal://s.txt", selectionOf("1", "5"))),
                       u"line 4: the selection 1..5 lies outside the source \"doc\", which has 4 "
                       u"characters"_s},
        BadProjectCase{"StartAfterEnd",
                       archiveWith(projectWith({}, "internal://s.txt", selectionOf("3", "1"))),
                       u"the selection 3..1 lies outside"_s},
        BadProjectCase{"NegativeStart",
                       archiveWith(projectWith({}, "internal://s.txt", selectionOf("-1", "1"))),
                       u"the selection -1..1 lies outside"_s},
        BadProjectCase{"PositionNotANumber",
                       archiveWith(projectWith({}, "internal://s.txt", selectionOf("1.5", "3"))),
                       u"line 4: startPosition \"1.5\" is not a whole number"_s},
        BadProjectCase{"UnknownCode",
                       archiveWith(projectWith(
                           {}, "internal://s.txt",
                           selectionOf("1", "3", "{eeeeeeee-0000-0000-0000-000000000001}"))),
                       u"line 5: the coding refers to the code "
                       u"\"eeeeeeee-0000-0000-0000-000000000001\", which the codebook lacks"_s},
        BadProjectCase{"NotUtf8", archiveWith(kGood, "\xFF\xFE\x41\x00"),
                       u"(\"sources/s.txt\") is not UTF-8 text"_s}),
    CaseName());

// A content handed out in pieces of 1, 2, 3... bytes, so that chunks end inside pieces.
class DrippingContent : public ZipContent {
public:
    explicit DrippingContent(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    bool nextPiece(QByteArray& out) override {
        if (m_at == m_bytes.size())
            return false;
        const qsizetype count = std::min(++m_step, m_bytes.size() - m_at);
        out.append(m_bytes.sliced(m_at, count));
        m_at += count;
        return true;
    }

private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
    qsizetype m_step = 0;
};

// Text that deflate shortens by referring back, also across chunks.
QByteArray repetitiveText(qsizetype size) {
    QByteArray text;
    for (int i = 0; text.size() < size; ++i)
        text += "<Coding guid=\"" + QByteArray::number(i % 97) + "\"/> \xF0\x9F\x98\x80 ";
    return text.first(size);
}

struct ChunkCase {
    std::string name;
    QByteArray content;
    qsizetype chunkBytes;
};

void PrintTo(const ChunkCase& c, std::ostream* out) {
    *out << c.name;
}

class ChunkedEntries : public testing::TestWithParam<ChunkCase> {};

TEST_P(ChunkedEntries, InflateToTheirContentWhateverTheThreads) {
    const ChunkCase& c = GetParam();
    ZipOptions options;
    options.level = 1;
    options.chunkBytes = c.chunkBytes;
    options.modified = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 10), Qt::UTC);
    const auto archive = [&](int threads, bool dripping) {
        options.threads = threads;
        std::shared_ptr<ZipContent> content =
            dripping ? std::make_shared<DrippingContent>(c.content) : nullptr;
        QList<ZipEntry> entries{zipEntry(u"a.txt"_s, c.content),
                                {u"b/\u00FC.txt"_s, content},
                                zipEntry(u"c.txt"_s, "x")};
        if (!dripping)
            entries[1] = zipEntry(u"b/\u00FC.txt"_s, c.content);
        return zipArchiveBytes(entries, options, fourThreads());
    };
    const QByteArray one = archive(1, false);
    ZipReader zip(one, u"t.zip"_s, kMaxUnpackedBytes);
    EXPECT_EQ(zip.names(), QStringList({u"a.txt"_s, u"b/\u00FC.txt"_s, u"c.txt"_s}));
    // libzip checks each file's CRC as it reads it.
    EXPECT_EQ(zip.read(u"a.txt"_s), c.content);
    EXPECT_EQ(zip.read(u"b/\u00FC.txt"_s), c.content);
    EXPECT_EQ(zip.read(u"c.txt"_s), "x");
    // Where the chunks end depends on the bytes only: not on the threads, nor on the pieces
    // the content comes in.
    EXPECT_EQ(archive(4, false), one);
    EXPECT_EQ(archive(3, true), one);
}

INSTANTIATE_TEST_SUITE_P(
    Exchange, ChunkedEntries,
    testing::Values(ChunkCase{"Empty", {}, 4}, ChunkCase{"OneByte", "a", 4},
                    ChunkCase{"ExactlyOneChunk", "abcd", 4},
                    ChunkCase{"OneByteOverAChunk", "abcde", 4},
                    ChunkCase{"ExactlyThreeChunks", "abcdefghijkl", 4},
                    // Chunks of 7 bytes cut the four bytes of every other emoji.
                    ChunkCase{"InsideSurrogatePairs", repetitiveText(5000), 7},
                    ChunkCase{"ManyChunksReferringBack", repetitiveText(300'000), 4096},
                    ChunkCase{"LargerThanTheWindow", repetitiveText(200'000), 70'000}),
    CaseName());

TEST(ChunkedArchive, IsWholeForUnzip) {
    const QString unzip = QStandardPaths::findExecutable(u"unzip"_s);
    if (unzip.isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    TempFolder folder;
    ZipOptions options;
    options.chunkBytes = 1000;
    const QString path = folder.write(
        u"t.zip"_s, zipArchiveBytes({zipEntry(u"big.txt"_s, repetitiveText(100'000)),
                                     zipEntry(u"empty.txt"_s, {}), zipEntry(u"one.txt"_s, "1")},
                                    options));
    QProcess process;
    process.start(unzip, {u"-t"_s, path});
    ASSERT_TRUE(process.waitForFinished(30'000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
}

// A content that fails after its first pieces.
class FailingContent : public ZipContent {
public:
    explicit FailingContent(bool appError) : m_appError(appError) {}
    bool nextPiece(QByteArray& out) override {
        if (++m_pieces < 20) {
            out += repetitiveText(100);
            return true;
        }
        if (m_appError)
            throw AppError(u"the source went away"_s);
        throw std::runtime_error("out of luck");
    }

private:
    bool m_appError;
    int m_pieces = 0;
};

TEST(ChunkedArchive, ContentThatThrowsFailsTheArchiveOnEveryThread) {
    for (const bool appError : {true, false}) {
        for (const int threads : {1, 2, 4}) {
            SCOPED_TRACE(threads);
            ZipOptions options;
            options.chunkBytes = 64;
            options.threads = threads;
            try {
                zipArchiveBytes({zipEntry(u"first.txt"_s, repetitiveText(5000)),
                                 {u"failing.txt"_s, std::make_shared<FailingContent>(appError)},
                                 zipEntry(u"last.txt"_s, repetitiveText(5000))},
                                options, fourThreads());
                FAIL() << "no error";
            } catch (const AppError& error) {
                EXPECT_EQ(error.message(), appError ? u"the source went away"_s : u"out of luck"_s);
            }
        }
    }
}

TEST(Qdpx, GoodProjectOfTheBadCasesIsRead) {
    // The fixture the bad cases break is fine as it is.
    const ImportedProject project = readProjectArchive(archiveWith(kGood), u"in.qdpx"_s, western());
    ASSERT_EQ(project.documents.size(), 1);
    EXPECT_EQ(project.documents[0].text, u"f<A>ou</A>r"_s);
}

} // namespace
