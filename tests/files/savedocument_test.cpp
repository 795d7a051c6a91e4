#include "document/richtext.h"
#include "files/opendocument.h"
#include "files/rtffile.h"
#include "files/savedocument.h"
#include "tests/testutil.h"
#include "text/codepage.h"
#include "text/textdecode.h"

#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SaveDocumentTest : public testing::Test {
protected:
    SaveDocumentTest() { rich.setText(u"<A>Жук</A>\r\nx"_s); }
    std::unique_ptr<QTextDocument> document{RichText::newDocument()};
    RichText rich{document.get()};
    NarrowCodePage cyrillic{u"windows-1251"_s};
    TempFolder folder;
};

TEST_F(SaveDocumentTest, WritesEachFormat) {
    ASSERT_TRUE(SaveDocument(rich, folder.path(u"d.rtf"_s), SaveFormat::Rtf, cyrillic));
    EXPECT_TRUE(TempFolder::read(folder.path(u"d.rtf"_s)).startsWith("{\\rtf1\\ansi\\ansicpg1251"));
    EXPECT_EQ(TempFolder::read(folder.path(u"d.rtf"_s)), documentRtf(rich, cyrillic))
        << "the header and the body are written in order, whole";
    ASSERT_TRUE(SaveDocument(rich, folder.path(u"u.txt"_s), SaveFormat::UnicodeText, cyrillic));
    EXPECT_EQ(TempFolder::read(folder.path(u"u.txt"_s)),
              encodeUtf16LeWithSignature(u"<A>Жук</A>\r\nx\r\n"_s));
    ASSERT_TRUE(SaveDocument(rich, folder.path(u"a.txt"_s), SaveFormat::AnsiText, cyrillic));
    EXPECT_EQ(TempFolder::read(folder.path(u"a.txt"_s)),
              QByteArray("<A>\xC6\xF3\xEA</A>\r\nx\r\n"));
}

struct WriteBackRow {
    std::string name;
    const char* file;
    QByteArray bytes;       // the file as opened
    SaveFormat format;      // what LoadDocument says writes it back
    QByteArray writtenBack; // the file after that save
};

class WriteBackTest : public SaveDocumentTest, public testing::WithParamInterface<WriteBackRow> {};

// Quick Save writes a document back in the format it was read in; no other format could
// rewrite the file as it was (UTF-8 as UTF-16, or the ANSI code page, would change every
// other byte of a user's file).
TEST_P(WriteBackTest, OpenedDocumentIsWrittenBackAsItWasRead) {
    const WriteBackRow& row = GetParam();
    const QString path = folder.write(QString::fromUtf8(row.file), row.bytes);
    const SaveFormat format = LoadDocument(rich, path, cyrillic).format.value();
    EXPECT_EQ(int(format), int(row.format));
    ASSERT_TRUE(SaveDocument(rich, path, format, cyrillic));
    if (format == SaveFormat::Rtf) {
        EXPECT_TRUE(TempFolder::read(path).startsWith("{\\rtf1")) << "still RTF";
    } else {
        EXPECT_EQ(TempFolder::read(path), row.writtenBack);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, WriteBackTest,
    testing::Values(
        WriteBackRow{"utf16le", "a.txt", encodeUtf16LeWithSignature(u"Жук"_s),
                     SaveFormat::UnicodeText, encodeUtf16LeWithSignature(u"Жук\r\n"_s)},
        WriteBackRow{"utf16be", "b.txt", QByteArray("\xFE\xFF\x04\x16", 4), SaveFormat::UnicodeText,
                     encodeUtf16LeWithSignature(u"Ж\r\n"_s)},
        WriteBackRow{"utf8Signed", "c.txt", "\xEF\xBB\xBF\xD0\x96",
                     SaveFormat::Utf8TextWithSignature, "\xEF\xBB\xBF\xD0\x96\r\n"},
        WriteBackRow{"utf8", "d.txt", "K\xC3\xB6ln", SaveFormat::Utf8Text, "K\xC3\xB6ln\r\n"},
        WriteBackRow{"ansi", "e.txt", "\xC6\xF3\xEA", SaveFormat::AnsiText, "\xC6\xF3\xEA\r\n"},
        WriteBackRow{"rtf", "f.rtf", "{\\rtf1\\ansi x}", SaveFormat::Rtf, ""},
        // Not RTF after all: the text fallback knows its encoding as well.
        WriteBackRow{"utf8WithoutRtf", "g.rtf", "K\xC3\xB6ln", SaveFormat::Utf8Text,
                     "K\xC3\xB6ln\r\n"}),
    CaseName());

struct LineEndRow {
    std::string name;
    const char* file;
    QByteArray bytes;       // the file as opened
    QByteArray writtenBack; // after it was opened, edited at its end and written back
};

class LineEndTest : public SaveDocumentTest, public testing::WithParamInterface<LineEndRow> {};

// A file kept in version control changes only where the user changed it: its line ends come
// back as they were wherever the format can hold them.
TEST_P(LineEndTest, WrittenBackWithTheLineEndsItHad) {
    const LineEndRow& row = GetParam();
    const QString path = folder.write(QString::fromUtf8(row.file), row.bytes);
    const OpenedDocument opened = LoadDocument(rich, path, cyrillic);
    rich.appendLines({u"new"_s});
    writeDocumentFile(rich, path, opened.format.value(), cyrillic, serialRunner(), opened.lineEnd);
    EXPECT_EQ(TempFolder::read(path), row.writtenBack);
    // What the file says now is what was opened: a recovered document is saved so too.
    const std::optional<OpenedDocument> now = documentFormatOf(path, cyrillic);
    ASSERT_TRUE(now);
    if (keepsLineEnds(*opened.format)) {
        EXPECT_EQ(int(now->lineEnd), int(opened.lineEnd));
    }
    EXPECT_EQ(int(now->format.value()), int(opened.format.value()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, LineEndTest,
    testing::Values(
        LineEndRow{"utf8Lf", "a.txt", "K\xC3\xB6ln\nzwei\n", "K\xC3\xB6ln\nzwei\nnew\n"},
        LineEndRow{"utf8SignedCr", "b.txt", "\xEF\xBB\xBFK\xC3\xB6ln\rzwei",
                   "\xEF\xBB\xBFK\xC3\xB6ln\rzwei\rnew\r"},
        LineEndRow{"ansiLf", "c.txt", "\xC6\xF3\xEA\n", "\xC6\xF3\xEA\nnew\n"},
        LineEndRow{"crLfStays", "d.txt", "a\r\nb\r\n", "a\r\nb\r\nnew\r\n"},
        // Mixed: the most used wins, so only the lines that had another change.
        LineEndRow{"mostlyLf", "e.txt", "a\r\nb\nc\nd\n", "a\nb\nc\nd\nnew\n"},
        LineEndRow{"noLineEndIsCrLf", "f.txt", "one line", "one line\r\nnew\r\n"},
        // UTF-16 text has always been written with CR LF, and stays so.
        LineEndRow{"utf16Lf", "g.txt", encodeUtf16LeWithSignature(u"a\nb\n"_s),
                   encodeUtf16LeWithSignature(u"a\r\nb\r\nnew\r\n"_s)},
        // Text that the RTF path reads by its signature keeps its line ends as well.
        LineEndRow{"textNamedRtf", "h.rtf", "K\xC3\xB6ln\nzwei\n", "K\xC3\xB6ln\nzwei\nnew\n"}),
    CaseName());

TEST(LineEndOf, MostUsedThenFirst) {
    struct Row {
        QString text;
        LineEnd expected;
    };
    const Row rows[] = {
        {QString(), LineEnd::CrLf},      {u"x"_s, LineEnd::CrLf},
        {u"a\nb"_s, LineEnd::Lf},        {u"a\rb"_s, LineEnd::Cr},
        {u"a\r\nb\nc\n"_s, LineEnd::Lf}, {u"a\nb\r\nc\r\n"_s, LineEnd::CrLf},
        {u"a\nb\r\n"_s, LineEnd::Lf},    {u"a\r\nb\n"_s, LineEnd::CrLf}, // a tie: the first
        {u"a\n\rb\n\r"_s, LineEnd::Lf}, // LF CR is two breaks, not one
    };
    for (const Row& row : rows) {
        EXPECT_EQ(int(lineEndOf(row.text)), int(row.expected)) << row.text.toStdString();
        EXPECT_EQ(int(lineEndOf(QLatin1StringView(row.text.toLatin1()))), int(row.expected));
    }
}

TEST(TypedSaveFormat, ATypedExtensionOfTheOtherFormatIsKept) {
    struct Row {
        SaveFormat chosen;
        QString name;
        SaveFormat expected;
    };
    const Row rows[] = {
        {SaveFormat::Rtf, u"interview-11.txt"_s, SaveFormat::Utf8Text},
        {SaveFormat::AnsiText, u"a.rtf"_s, SaveFormat::Rtf},
        {SaveFormat::UnicodeText, u"a.txt"_s, SaveFormat::UnicodeText},
        {SaveFormat::Rtf, u"a.rtf"_s, SaveFormat::Rtf},
        {SaveFormat::Rtf, u"a"_s, SaveFormat::Rtf},
        {SaveFormat::Rtf, u"a.TXT"_s, SaveFormat::Rtf}, // opening reads it as RTF too
        {SaveFormat::Rtf, u"a.txt/b"_s, SaveFormat::Rtf},
    };
    for (const Row& row : rows)
        EXPECT_EQ(int(typedSaveFormat(row.chosen, row.name, SaveFormat::Utf8Text)),
                  int(row.expected))
            << row.name.toStdString();
}

TEST(NarrowHoldsAll, OnlyWhatTheCodePageHas) {
    const NarrowCodePage western(u"windows-1252"_s);
    EXPECT_TRUE(narrowHoldsAll(u"Köln"_s, western));
    EXPECT_FALSE(narrowHoldsAll(u"Жук"_s, western));
    EXPECT_FALSE(narrowHoldsAll(u"a\U0001F600"_s, western));
}

TEST_F(SaveDocumentTest, OtherFormatWritesNothing) {
    EXPECT_TRUE(SaveDocument(rich, folder.path(u"n.txt"_s), SaveFormat(9), cyrillic));
    EXPECT_TRUE(TempFolder::read(folder.path(u"n.txt"_s)).isEmpty());
}

TEST_F(SaveDocumentTest, FailureIsFalseAndKeepsTheEarlierFile) {
    const QString blocker = folder.write(u"blocker"_s, "earlier");
    for (SaveFormat format : {SaveFormat::Rtf, SaveFormat::UnicodeText, SaveFormat::AnsiText})
        EXPECT_FALSE(SaveDocument(rich, blocker + u"/d.rtf"_s, format, cyrillic)) << int(format);
    EXPECT_EQ(TempFolder::read(blocker), QByteArray("earlier"));
}

TEST(ChosenSaveFormat, FilterElseExtensionElseRtf) {
    const QStringList filters{u"rich"_s, u"unicode"_s, u"ansi"_s};
    struct Row {
        QString filter, name;
        SaveFormat expected;
    };
    const Row rows[] = {
        {u"rich"_s, u"a.txt"_s, SaveFormat::Rtf}, // the filter wins over the name
        {u"unicode"_s, u"a"_s, SaveFormat::UnicodeText},
        {u"ansi"_s, u"a.rtf"_s, SaveFormat::AnsiText},
        {u"All files (*)"_s, u"notes.TXT"_s, SaveFormat::UnicodeText}, // unknown filter
        {QString(), u"notes.rtf"_s, SaveFormat::Rtf},
        {QString(), u"notes"_s, SaveFormat::Rtf},
    };
    for (const Row& row : rows)
        EXPECT_EQ(chosenSaveFormat(filters, row.filter, row.name), row.expected)
            << row.filter.toStdString() << " " << row.name.toStdString();
}

} // namespace
