#include "stats/report.h"
#include "tests/testutil.h"
#include "text/apperror.h"
#include "text/codepage.h"
#include "text/textdecode.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TStatInfo record(const QString& name, qint32 frequency = 1, qint32 variety = 1) {
    return {name, u"<%1>...</%1>"_s.arg(name), u"00FF00"_s, frequency, variety, u"x (1) <br>"_s};
}

QString row(int k, const QString& name, const QString& tag = {}) {
    return u"<td class=\"no\">%1</td><td class=\"n\">%2</td>"
           u"<td class=\"t\"><font color=\"#00FF00\">%3</font></td>"
           u"<td class=\"f\">1</td><td class=\"co\">1</td><td class=\"c\">x (1) <br></td>"_s.arg(k)
               .arg(name, tag.isEmpty() ? u"&lt;%1&gt;...&lt;/%1&gt;"_s.arg(name) : tag);
}

TEST(ReportTable, OddRowsPlainEvenRowsAfterLfCr) {
    EXPECT_EQ(reportTableText({record(u"A"_s)}), u"<tr>"_s + row(1, u"A"_s) + u"</tr>"_s);
    EXPECT_EQ(reportTableText({record(u"A"_s), record(u"B"_s), record(u"C"_s)}),
              u"<tr>"_s + row(1, u"A"_s) + u"</tr>\n\r<tr class=\"o\">"_s + row(2, u"B"_s) +
                  u"</tr><tr>"_s + row(3, u"C"_s) + u"</tr>"_s);
    EXPECT_EQ(reportTableText({}), QString());
}

TEST(ReportTable, TagPairEscapedOnlyWhenItHoldsALessThan) {
    TStatInfo greater = record(u"G"_s);
    greater.TagPair = u"A>...&B"_s;
    EXPECT_TRUE(reportTableText({greater}).contains(u"\">A>...&B</font>"_s));
    TStatInfo markup = record(u"M"_s);
    markup.TagPair = u"<M a=\"&\">...</M>"_s;
    EXPECT_TRUE(reportTableText({markup}).contains(u"\">&lt;M a=\"&\"&gt;...&lt;/M&gt;</font>"_s));
}

TEST(ReportTable, NameAndColourCannotInjectMarkup) {
    TStatInfo hostile = record(u"<script>alert(1)</script> & co"_s);
    hostile.ColorHex = u"0\"><img src=x onerror=alert(1)>"_s;
    const QString table = reportTableText({hostile});
    EXPECT_FALSE(table.contains(u"<script"_s));
    EXPECT_FALSE(table.contains(u"<img"_s));
    EXPECT_TRUE(table.contains(u"&lt;script&gt;alert(1)&lt;/script&gt; &amp; co"_s));
    EXPECT_TRUE(table.contains(u"color=\"#0&quot;&gt;&lt;img src=x onerror=alert(1)&gt;\""_s));
}

TEST(ReportTemplate, FillsTheFirstOccurrenceOfEachPlaceholder) {
    const TStatArray stats{record(u"A"_s, 2, 1), record(u"B"_s, 0, 0), record(u"C"_s, 1, 1)};
    const QStringList filled = fillReportTemplate(
        {u"{@item}/{@hit} {@item}"_s, u"{@copy}|{@copy}|{@author}|{@other}"_s}, stats);
    EXPECT_EQ(filled, QStringList({u"3/2 {@item}"_s, reportCopyrightLine() + u"|{@copy}|"_s +
                                                         reportCreditLine() + u"|{@other}"_s}));
}

TEST(ReportTemplate, PlaceholderBroughtInByTheTableCounts) {
    TStatInfo sneaky = record(u"A"_s);
    sneaky.ItemList = u"{@copy}"_s;
    const QStringList filled = fillReportTemplate({u"{@table}"_s, u"{@copy}"_s}, {sneaky});
    ASSERT_EQ(filled.size(), 2);
    EXPECT_TRUE(filled[0].contains(reportCopyrightLine()));
    EXPECT_EQ(filled[1], u"{@copy}"_s);
}

TEST(ReportTemplate, EvenRowsStandOnTheirOwnLineAfterAnEmptyOne) {
    const QStringList filled =
        fillReportTemplate({u"<table>{@table}</table>"_s}, {record(u"A"_s), record(u"B"_s)});
    ASSERT_EQ(filled.size(), 3);
    EXPECT_EQ(filled[0], u"<table><tr>"_s + row(1, u"A"_s) + u"</tr>"_s);
    EXPECT_EQ(filled[1], QString());
    EXPECT_EQ(filled[2], u"<tr class=\"o\">"_s + row(2, u"B"_s) + u"</tr></table>"_s);
}

class WriteReportTest : public testing::Test {
protected:
    QString report() const { return folder.path(u"result.htm"_s); }
    QByteArray write(const QByteArray& templateBytes, const TStatArray& stats) {
        const QString tpl = folder.write(u"result.tpl"_s, templateBytes);
        EXPECT_TRUE(WriteReport(stats, tpl, report(), western));
        return TempFolder::read(report());
    }
    static QByteArray utf16(const QString& text) { return encodeUtf16LeWithSignature(text); }

    NarrowCodePage western{u"windows-1252"_s};
    TempFolder folder;
    const TStatArray one{record(u"A"_s)};
};

TEST_F(WriteReportTest, CopiesTheTemplateWithCrLfLineBreaks) {
    EXPECT_EQ(write("a\nb\rc\n\rd", one), utf16(u"a\r\nb\r\nc\r\n\r\nd\r\n"_s));
    EXPECT_EQ(write("", one), QByteArray("\xFF\xFE"));
}

// What the project report counted stands under the page's heading; without it the
// report is the template's alone, as the Statistics command writes it.
TEST_F(WriteReportTest, TheScopeGoesAfterTheBodyTagOnly) {
    const QString scope =
        reportScopeHtml(u"Project \u201Cs&t\u201D"_s, {u"a<b>.txt"_s, u"c.txt"_s});
    EXPECT_EQ(scope, u"<p class=\"scope\">Project \u201Cs&amp;t\u201D</p><ol class=\"scope\">"
                     u"<li>a&lt;b&gt;.txt</li><li>c.txt</li></ol>"_s);
    const QString tpl = folder.write(u"result.tpl"_s, "<html>\n<BODY class=\"x\">\n<h1>T</h1>\n");
    ASSERT_TRUE(WriteReport(one, tpl, report(), western, scope));
    EXPECT_EQ(TempFolder::read(report()),
              utf16(u"<html>\r\n<BODY class=\"x\">\r\n<h1>T</h1>\r\n"_s + scope + u"\r\n"_s));
    const QString noHeading = folder.write(u"plain.tpl"_s, "<title>a</title>\n<body>\n<p>\n");
    ASSERT_TRUE(WriteReport(one, noHeading, report(), western, u"<p>s</p>"_s));
    EXPECT_EQ(TempFolder::read(report()),
              utf16(u"<title>a</title>\r\n<body>\r\n<p>s</p>\r\n<p>\r\n"_s));
    const QString bare = folder.write(u"bare.tpl"_s, "{@item}\n");
    ASSERT_TRUE(WriteReport(one, bare, report(), western, u"<p>s</p>"_s));
    EXPECT_EQ(TempFolder::read(report()), utf16(u"<p>s</p>\r\n1\r\n"_s));
    EXPECT_EQ(reportScopeHtml(u"x"_s, {}), u"<p class=\"scope\">x</p>"_s);
}

TEST_F(WriteReportTest, ReadsTheTemplateBySignature) {
    // Without a signature: UTF-8 when the bytes are UTF-8, else the code page.
    EXPECT_EQ(write("caf\xC3\xA9", one), utf16(u"caf\u00E9\r\n"_s));
    EXPECT_EQ(write("caf\xE9!", one), utf16(u"caf\u00E9!\r\n"_s));
    EXPECT_EQ(write("\xEF\xBB\xBF"
                    "caf\xC3\xA9",
                    one),
              utf16(u"caf\u00E9\r\n"_s));
    EXPECT_EQ(write(QByteArray("\xFE\xFF\0h\0i\0", 7), one), utf16(u"hi\r\n"_s));
    EXPECT_EQ(write(QByteArray("head\0tail {@item}", 17), one), utf16(u"head\r\n"_s));
}

TEST_F(WriteReportTest, FalseAndNothingWrittenWithoutStatsOrTemplate) {
    const QString earlier = folder.write(u"result.htm"_s, "earlier");
    const QString tpl = folder.write(u"result.tpl"_s, "{@table}");
    EXPECT_FALSE(WriteReport({}, tpl, earlier, western));
    EXPECT_FALSE(WriteReport(one, folder.path(u"missing.tpl"_s), earlier, western));
    EXPECT_EQ(TempFolder::read(earlier), QByteArray("earlier"));
}

TEST_F(WriteReportTest, UnwritableReportOrUnreadableTemplateRaises) {
    const QString tpl = folder.write(u"result.tpl"_s, "{@table}");
    const QString blocker = folder.write(u"blocker"_s, "x");
    EXPECT_THROW(WriteReport(one, tpl, blocker + u"/result.htm"_s, western), AppError);
    EXPECT_THROW(WriteReport(one, folder.path(QString()), report(), western), AppError);
}

TEST_F(WriteReportTest, SecondRunReplacesTheReport) {
    write("{@item}", {record(u"A"_s), record(u"B"_s)});
    EXPECT_EQ(write("{@item}", one), utf16(u"1\r\n"_s));
}

// Makes `folder` the current folder for the life of the object.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& folder) { EXPECT_TRUE(QDir::setCurrent(folder)); }
    ~CurrentFolder() { QDir::setCurrent(m_previous); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString m_previous = QDir::currentPath();
};

TEST(ReportTemplate, OnlyAFileInTheCurrentFolderIsTheTemplate) {
    TempFolder folder;
    const CurrentFolder inside(folder.path(QString()));
    EXPECT_EQ(reportTemplatePath(), builtInReportTemplatePath());
    ASSERT_TRUE(QDir().mkdir(u"result.tpl"_s));
    EXPECT_EQ(reportTemplatePath(), builtInReportTemplatePath());
    ASSERT_TRUE(QDir().rmdir(u"result.tpl"_s));
    folder.write(u"result.tpl"_s, "{@table}");
    EXPECT_EQ(reportTemplatePath(), u"result.tpl"_s);
}

TEST(ReportTemplate, BuiltInTemplateUsesEveryPlaceholder) {
    QFile builtIn(builtInReportTemplatePath());
    ASSERT_TRUE(builtIn.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(builtIn.readAll());
    for (const QString& placeholder :
         {u"{@item}"_s, u"{@hit}"_s, u"{@table}"_s, u"{@copy}"_s, u"{@author}"_s})
        EXPECT_TRUE(text.contains(placeholder)) << placeholder.toStdString();
}

} // namespace
