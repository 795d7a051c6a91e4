// How the commands read their documents and their code list: an RTF document as the text the
// window shows, and arguments in the wrong order as a failure or a warning, never as an empty
// result.
#include "tests/cli/clirun.h"
#include "tests/officedoc/officedocxml.h"
#include "tests/testutil.h"
#include "text/textdecode.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Family marks the segments of the documents; Speech matches only in their text: the
// expression has an "é" that RTF writes as \'e9 and does not follow a tag directly.
const QByteArray kCodes = "[Family]\nabbr=Fam\nbegin=<F>\nend=</F>\ncolor=00A050\n"
                          "[Speech]\nabbr=Sp\nbegin=<S>\nend=</S>\nregExpr=said caf\xE9\n";

// The same coded text as a plain-text file (windows-1252) and as RTF the way a highlighted
// document is saved: every tag and every stretch of text a run of its own.
const QByteArray kText = "My <F>mother</F> said caf\xE9 <S>at <F>home</F></S>\r\n"
                         "<F>Mother</F> again\r\n";
const QByteArray kRtf =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Tahoma;}}"
    "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green160\\blue80;\\red255\\green0\\blue0;}\r\n"
    "\\pard\\plain\\f0\\fs28\\cf1 My \\plain\\f0\\fs28\\cf2 <F>\\plain\\f0\\fs28\\cf1 mother"
    "\\plain\\f0\\fs28\\cf2 </F>\\plain\\f0\\fs28\\cf1  said caf\\'e9 "
    "\\plain\\f0\\fs28\\cf3 <S>\\plain\\f0\\fs28\\cf1 at \\plain\\f0\\fs28\\cf2 <F>"
    "\\plain\\f0\\fs28\\cf1 home\\plain\\f0\\fs28\\cf2 </F>\\plain\\f0\\fs28\\cf3 </S>\\par\r\n"
    "\\plain\\f0\\fs28\\cf2 <F>\\plain\\f0\\fs28\\cf1 Mother\\plain\\f0\\fs28\\cf2 </F>"
    "\\plain\\f0\\fs28\\cf1  again\\par\r\n}";

// One command over a document, maybe followed by more on what it wrote; each takes the code
// list, the document and a folder of its own for what it writes.
struct ReadRow {
    std::string name;
    std::function<QList<QStringList>(const QString& codes, const QString& doc, const QString& out)>
        commands;
    QString written;  // a file in the folder, compared too
    QString txtShows; // what the plain-text run must print, so that no empty result passes
};

// Names the row in the test's listing.
void PrintTo(const ReadRow& row, std::ostream* out) {
    *out << row.name;
}

const QList<ReadRow>& readRows() {
    static const QList<ReadRow> rows = {
        {"Segments",
         // Several jobs, so that RTF documents are read on threads side by side.
         [](const QString& codes, const QString& doc, const QString&) {
             return QList<QStringList>{
                 {u"segments"_s, codes, doc, doc, doc, doc, u"--jobs"_s, u"4"_s}};
         },
         {},
         u"Family,Fam,3,9,1,0,mother"_s},
        {"Matrix",
         [](const QString& codes, const QString& doc, const QString&) {
             return QList<QStringList>{{u"matrix"_s, codes, doc, u"--tsv"_s}};
         },
         {},
         u"Family\t3\t3"_s},
        {"Cooccur",
         [](const QString& codes, const QString& doc, const QString&) {
             return QList<QStringList>{{u"cooccur"_s, codes, doc}};
         },
         {},
         u"Family,0,1"_s},
        {"Stats",
         [](const QString& codes, const QString& doc, const QString& out) {
             return QList<QStringList>{{u"stats"_s, codes, doc, doc, u"--jobs"_s, u"2"_s,
                                        u"--output"_s, out + u"/report.htm"_s}};
         },
         u"report.htm"_s, u"Family\t6\t"_s},
        {"Match",
         [](const QString&, const QString& doc, const QString&) {
             return QList<QStringList>{{u"match"_s, u"mother"_s, doc}};
         },
         {},
         u"7\t6\n54\t6\n"_s},
        {"CheckWithDocuments",
         [](const QString& codes, const QString& doc, const QString&) {
             return QList<QStringList>{{u"check"_s, codes, doc}};
         },
         {},
         u"Speech\t1\n"_s},
        {"Autocode",
         [](const QString& codes, const QString& doc, const QString& out) {
             return QList<QStringList>{{u"autocode"_s, codes, doc, out + u"/coded.txt"_s}};
         },
         u"coded.txt"_s, u"Speech\t1\n"_s},
        {"QdpxStoresThePlainText",
         // Read back, the project gives the document's text with its tags again.
         [](const QString& codes, const QString& doc, const QString& out) {
             return QList<QStringList>{{u"qdpx"_s, codes, doc, out + u"/p.qdpx"_s},
                                       {u"from-qdpx"_s, out + u"/p.qdpx"_s, out + u"/back"_s}};
         },
         // Sources come back as text files, whatever their name was.
         u"back/notes.txt"_s, u"1 documents, 4 codings written to"_s},
    };
    return rows;
}

// What a run of the row's commands gave: everything printed, the document's name and the
// output folder made the same for either document, and the file it compares.
struct RowResult {
    QString printed;
    QByteArray written;
};

RowResult runRow(const ReadRow& row, const QString& codes, const QString& doc, const QString& out) {
    QDir().mkpath(out);
    RowResult result;
    const QString name = QFileInfo(doc).fileName();
    for (const QStringList& args : row.commands(codes, doc, out)) {
        const CliRun run = runTessmarkCli(args);
        EXPECT_EQ(run.status, 0) << name.toStdString() << ": " << run.err.toStdString();
        EXPECT_EQ(run.err, QString()) << name.toStdString();
        result.printed += QString::fromUtf8(run.out);
    }
    result.printed.replace(out, u"OUT"_s)
        .replace(QRegularExpression(u"notes\\.(txt|rtf|docx|odt)"_s), u"DOC"_s);
    if (!row.written.isEmpty())
        result.written = TempFolder::read(out + u'/' + row.written);
    return result;
}

class RtfDocument : public testing::TestWithParam<ReadRow> {};

TEST_P(RtfDocument, ReadsAsItsPlainTextCopy) {
    const ReadRow& row = GetParam();
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodes);
    const RowResult text =
        runRow(row, codes, folder.write(u"notes.txt"_s, kText), folder.path(u"from-text"_s));
    const RowResult rtf =
        runRow(row, codes, folder.write(u"notes.rtf"_s, kRtf), folder.path(u"from-rtf"_s));
    EXPECT_TRUE(text.printed.contains(row.txtShows)) << text.printed.toStdString();
    EXPECT_EQ(rtf.printed, text.printed);
    EXPECT_EQ(rtf.written, text.written);
    if (!row.written.isEmpty()) {
        EXPECT_FALSE(text.written.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, RtfDocument, testing::ValuesIn(readRows()),
                         [](const testing::TestParamInfo<ReadRow>& info) {
                             return info.param.name;
                         });

// The coded text of kText as a word processor keeps it: the tags typed in, runs in bold and
// colours of the writer's own, and the last paragraph empty, as the text file's last line
// break makes one.
QByteArray wordNotes() {
    using namespace officexml;
    const auto run = [](const QByteArray& props, const QByteArray& text) -> QByteArray {
        return "<w:r><w:rPr>" + props + "</w:rPr><w:t xml:space=\"preserve\">" + text +
               "</w:t></w:r>";
    };
    return docx("<w:p>" + run({}, "My ") + run("<w:b/>", "&lt;F&gt;mother&lt;/F&gt;") +
                run({}, " said caf\xC3\xA9 ") +
                run("<w:color w:val=\"FF0000\"/>", "&lt;S&gt;at &lt;F&gt;home&lt;/F&gt;") +
                run({}, "&lt;/S&gt;") + "</w:p><w:p>" + run({}, "&lt;F&gt;Mother&lt;/F&gt;") +
                run("<w:i/>", " again") + "</w:p><w:p/>");
}

QByteArray odtNotes() {
    using namespace officexml;
    return odt("<text:p>My <text:span text:style-name=\"T1\">&lt;F&gt;mother&lt;/F&gt;"
               "</text:span> said caf\xC3\xA9 &lt;S&gt;at &lt;F&gt;home&lt;/F&gt;&lt;/S&gt;"
               "</text:p><text:p>&lt;F&gt;Mother&lt;/F&gt; again</text:p><text:p/>",
               "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties "
               "fo:font-weight=\"bold\"/></style:style>");
}

class OfficeDocument : public testing::TestWithParam<ReadRow> {};

// Every command reads a Word or OpenDocument transcript as its plain-text copy.
TEST_P(OfficeDocument, ReadsAsItsPlainTextCopy) {
    const ReadRow& row = GetParam();
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodes);
    const RowResult text =
        runRow(row, codes, folder.write(u"notes.txt"_s, kText), folder.path(u"from-text"_s));
    for (const auto& [name, bytes] :
         {std::pair{u"notes.docx"_s, wordNotes()}, std::pair{u"notes.odt"_s, odtNotes()}}) {
        const RowResult office =
            runRow(row, codes, folder.write(name, bytes), folder.path(u"from-"_s + name));
        EXPECT_EQ(office.printed, text.printed) << name.toStdString();
        EXPECT_EQ(office.written, text.written) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, OfficeDocument, testing::ValuesIn(readRows()),
                         [](const testing::TestParamInfo<ReadRow>& info) {
                             return info.param.name;
                         });

// What a document leaves out is named on standard error once; a file that cannot be read
// fails with its name and the reason; no command writes a Word or OpenDocument file.
TEST(OfficeDocumentCli, NotesFailuresAndOutputs) {
    using namespace officexml;
    TempFolder folder;
    const QString codes = folder.write(u"codes.ini"_s, kCodes);
    const QString noted =
        folder.write(u"noted.docx"_s,
                     docx("<w:p><w:r><w:t>mother</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/>"
                          "</w:r></w:p>"));
    const CliRun match = runTessmarkCli({u"match"_s, u"mother"_s, noted});
    EXPECT_EQ(match.status, 0);
    EXPECT_EQ(QString::fromUtf8(match.out), u"1\t6\n"_s);
    EXPECT_EQ(match.err, u"\"%1\": not read: 1 footnote.\n"_s.arg(noted));
    const CliRun segments = runTessmarkCli({u"segments"_s, codes, noted, noted});
    EXPECT_EQ(segments.err.count(u"not read: 1 footnote."_s), 2) << "once per document";

    const QString broken = folder.write(u"broken.odt"_s, "not a zip");
    for (const QStringList& args :
         {QStringList{u"match"_s, u"x"_s, broken}, QStringList{u"segments"_s, codes, broken},
          QStringList{u"convert"_s, broken, folder.path(u"out.rtf"_s)}}) {
        const CliRun run = runTessmarkCli(args);
        EXPECT_EQ(run.status, 2) << args.first().toStdString();
        EXPECT_TRUE(run.err.contains(u"\"%1\" is no zip archive"_s.arg(broken)))
            << run.err.toStdString();
    }

    const QString out = folder.path(u"out.docx"_s);
    const CliRun convert = runTessmarkCli({u"convert"_s, noted, out});
    EXPECT_EQ(convert.status, 2);
    EXPECT_TRUE(convert.err.contains(u"writes no Word or OpenDocument files"_s));
    EXPECT_FALSE(QFileInfo::exists(out));
    const CliRun converted = runTessmarkCli({u"convert"_s, noted, folder.path(u"out.rtf"_s)});
    EXPECT_EQ(converted.status, 0) << converted.err.toStdString();
    EXPECT_TRUE(TempFolder::read(folder.path(u"out.rtf"_s)).startsWith("{\\rtf1"));
}

// A command line in the wrong order, or a code list given as a document, and the answer.
struct OrderRow {
    std::string name;
    // The arguments, from the code list, a document, an ini file that is no code list, and
    // the path of an output the command must not write when it fails.
    std::function<QStringList(const QString& codes, const QString& doc, const QString& ini,
                              const QString& output)>
        args;
    int status = 0;
    bool warnsOfCodeList = false; // names the code list as a DOCUMENT that looks like one
};

void PrintTo(const OrderRow& row, std::ostream* out) {
    *out << row.name;
}

const QList<OrderRow>& orderRows() {
    // Swapped: the document where the code list goes, and the code list as the document.
    const auto swapped = [](const QString& command) {
        return [command](const QString& codes, const QString& doc, const QString&,
                         const QString& output) {
            if (command == u"qdc")
                return QStringList{command, doc, output + u".qdc"_s};
            if (command == u"qdpx")
                return QStringList{command, doc, codes, output + u".qdpx"_s};
            if (command == u"autocode")
                return QStringList{command, doc, codes, output};
            if (command == u"convert")
                return QStringList{command, u"--codes"_s, doc, codes, output};
            if (command == u"stats")
                return QStringList{command, doc, codes, u"--output"_s, output};
            return QStringList{command, doc, codes};
        };
    };
    static const QList<OrderRow> rows = {
        {"SegmentsSwapped", swapped(u"segments"_s), 1, true},
        {"MatrixSwapped", swapped(u"matrix"_s), 1, true},
        {"CooccurSwapped", swapped(u"cooccur"_s), 1, true},
        {"StatsSwapped", swapped(u"stats"_s), 1, true},
        {"AutocodeSwapped", swapped(u"autocode"_s), 1, true},
        {"ConvertSwapped", swapped(u"convert"_s), 1, true},
        {"QdpxSwapped", swapped(u"qdpx"_s), 1, true},
        {"CheckSwapped", swapped(u"check"_s), 1, true},
        {"QdcOfADocument", swapped(u"qdc"_s), 1, false},
        {"CodeListAsTheOnlyDocument",
         [](const QString& codes, const QString&, const QString&, const QString&) {
             return QStringList{u"segments"_s, codes, codes};
         },
         0, true},
        {"CodeListAsAMatchDocument",
         [](const QString& codes, const QString&, const QString&, const QString&) {
             return QStringList{u"match"_s, u"begin"_s, codes};
         },
         0, true},
        {"RightOrderSaysNothing",
         [](const QString& codes, const QString& doc, const QString&, const QString& output) {
             return QStringList{u"stats"_s, codes, doc, u"--output"_s, output};
         },
         0, false},
        {"IniDocumentWithoutTagsIsNoCodeList",
         [](const QString& codes, const QString&, const QString& ini, const QString&) {
             return QStringList{u"matrix"_s, codes, ini};
         },
         0, false},
    };
    return rows;
}

class ArgumentOrder : public testing::TestWithParam<OrderRow> {};

TEST_P(ArgumentOrder, GetsItsStatusAndMessage) {
    const OrderRow& row = GetParam();
    TempFolder folder;
    // The code list as a user may have saved it: UTF-16, keys in capitals.
    const QString codes = folder.write(
        u"codes.ini"_s,
        encodeUtf16LeWithSignature(u"[Family]\r\nBEGIN=<F>\r\nEnd=</F>\r\nregExpr=mother\r\n"_s));
    const QString doc = folder.write(u"notes.txt"_s, "My <F>mother</F>\r\n");
    const QString ini = folder.write(u"settings.ini"_s, "[Window]\nbegin=0\nwidth=80\n[Tags]\n"
                                                        "end=</F>\n");
    const QString output = folder.path(u"out"_s);
    const QStringList args = row.args(codes, doc, ini, output);
    const CliRun run = runTessmarkCli(args);
    EXPECT_EQ(run.status, row.status) << run.err.toStdString();
    const QString warning =
        u"warning: DOCUMENT \"%1\" looks like a code list (it has sections "
        u"with begin and end keys); is the order of the arguments right?\n"_s.arg(codes);
    EXPECT_EQ(run.err.contains(warning), row.warnsOfCodeList) << run.err.toStdString();
    if (row.status == 1) {
        EXPECT_TRUE(run.err.endsWith(u"Failed! The code list \"%1\" holds no code.\n"_s.arg(doc)))
            << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        for (const QString& written : QStringList{output, output + u".qdc"_s, output + u".qdpx"_s})
            EXPECT_FALSE(QFileInfo::exists(written)) << written.toStdString();
    } else if (!row.warnsOfCodeList) {
        EXPECT_EQ(run.err, QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, ArgumentOrder, testing::ValuesIn(orderRows()),
                         [](const testing::TestParamInfo<OrderRow>& info) {
                             return info.param.name;
                         });

// Inside a line of a plain-text document, the editor's model breaks the paragraph at
// U+2029, U+FDD0 and U+FDD1 too: positions count the CR LF the window shows there.
TEST(PlainTextDocument, BreaksParagraphsAsTheWindowDoes) {
    TempFolder folder;
    const QString doc = folder.write(u"doc.txt"_s, "\xEF\xBB\xBF"
                                                   "a\xE2\x80\xA9"
                                                   "b\xEF\xB7\x90"
                                                   "c\xEF\xB7\x91"
                                                   "d\xE2\x80\xA8"
                                                   "e\n");
    const QString opened = folder.path(u"opened.txt"_s);
    ASSERT_EQ(runTessmarkCli({u"convert"_s, doc, opened, u"--format"_s, u"unicode"_s}).status, 0);
    const QByteArray bytes = TempFolder::read(opened);
    const QString shown = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    ASSERT_EQ(shown, u"a\r\nb\r\nc\r\nd\u2028e\r\n"_s);
    const CliRun match = runTessmarkCli({u"match"_s, u"e"_s, doc});
    EXPECT_EQ(match.out, QByteArray::number(shown.indexOf(u'e') + 1) + "\t1\n");
}

// Documents are regular files: a document on a pipe is refused, naming it, and the command
// neither waits for the pipe's writer nor reads what it sends.
TEST(DocumentOnAPipe, IsRefusedWithoutWaitingForIt) {
    QProcess process;
    process.start(QString::fromUtf8(TESSMARK_CLI_PATH), {u"match"_s, u"mother"_s, u"/dev/stdin"_s});
    ASSERT_TRUE(process.waitForStarted());
    process.write("my mother\n"); // the writer stays: a reader would wait for more
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(err.contains(u"\"/dev/stdin\". It is a named pipe, not a document"_s))
        << err.toStdString();
}

} // namespace
