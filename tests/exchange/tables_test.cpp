#include "exchange/delimited.h"
#include "exchange/tables.h"
#include "tests/testutil.h"
#include "text/apperror.h"

#include <QBuffer>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TTagInfo code(const QString& name, const QString& abbr, const QString& tag) {
    TTagInfo info;
    info.Name = name;
    info.Abbr = abbr;
    info.BeginTag = u'<' + tag + u'>';
    info.EndTag = u"</"_s + tag + u'>';
    return info;
}

const TTagArray kCodes{code(u"Reason"_s, u"Reas"_s, u"R"_s), separator(),
                       code(u"Feeling, strong"_s, u"Feel"_s, u"F"_s),
                       code(u"Family"_s, u"Fam"_s, u"M"_s)};

using Writer = void (*)(QIODevice&, const TTagArray&, const QList<CodedDocument>&, TableFormat);

// The table as text, its signature checked and taken off.
QString table(Writer write, const QList<QString>& texts, TableFormat format = TableFormat::Csv) {
    QList<CodedDocument> documents;
    for (qsizetype i = 0; i < texts.size(); ++i)
        documents.append(codeDocument(kCodes, u"doc%1.txt"_s.arg(i + 1), texts[i]));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    write(out, kCodes, documents, format);
    const QByteArray bytes = out.data();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    return QString::fromUtf8(bytes.sliced(3));
}

TEST(Tables, SegmentsAsCsvQuoteWhatNeedsIt) {
    EXPECT_EQ(table(writeSegmentTable,
                    {u"Hi <R>he said, \"go\"</R>\r\n<F>sad\r\nday <M>mum</M></F><R> </R>"_s}),
              u"document,code,abbreviation,start,end,line,depth,text\r\n"
              u"doc1.txt,Reason,Reas,3,16,1,0,\"he said, \"\"go\"\"\"\r\n"
              u"doc1.txt,\"Feeling, strong\",Feel,18,30,2,0,\"sad\r\nday mum\"\r\n"
              u"doc1.txt,Family,Fam,27,30,3,1,mum\r\n"_s);
}

TEST(Tables, SegmentsAsTsvEscapeTabsBreaksAndBackslashes) {
    EXPECT_EQ(table(writeSegmentTable, {u"<R>a\tb\\c\r\nd, \"e\"</R>"_s}, TableFormat::Tsv),
              u"document\tcode\tabbreviation\tstart\tend\tline\tdepth\ttext\r\n"
              u"doc1.txt\tReason\tReas\t0\t13\t1\t0\ta\\tb\\\\c\\r\\nd, \"e\"\r\n"_s);
}

// Fields are encoded by hand: every width of UTF-8, and lone halves of a surrogate pair
// (also at a field's end) as U+FFFD, as Qt's UTF-8 encoder writes them.
TEST(Tables, FieldsAreUtf8AsQtEncodesThem) {
    const QString fields[] = {u"a\u00E9\u07FF\u0800\u4E2D\uFFFF"_s, u"\U0001F600x\U0010FFFF"_s,
                              QString(u"\xD83Dy\xDE00"_s),          QString(u"z\xD83D"_s),
                              QString(u"\xDE00\xD83D\xDE00"_s),     u""_s};
    for (const TableFormat format : {TableFormat::Csv, TableFormat::Tsv}) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        DelimitedTable table(format, out);
        QString expected;
        for (const QString& field : fields) {
            table.field(field);
            expected += (expected.isEmpty()           ? u""_s
                         : format == TableFormat::Csv ? u","_s
                                                      : u"\t"_s) +
                        field;
        }
        table.endRow();
        table.finish();
        QByteArray wanted = "\xEF\xBB\xBF";
        wanted += QStringEncoder(QStringEncoder::Utf8).encode(expected);
        wanted += "\r\n";
        EXPECT_EQ(out.data(), wanted);
    }
}

TEST(Tables, MatrixCountsSegmentsPerCodeAndDocumentWithTotals) {
    EXPECT_EQ(table(writeCodeDocumentMatrix,
                    {u"<R>a</R><R>b</R><M>c</M><M> </M>"_s, u"<M>d<R>e</R></M>"_s, u"none"_s}),
              u"code,doc1.txt,doc2.txt,doc3.txt,total\r\n"
              u"Reason,2,1,0,3\r\n"
              u"\"Feeling, strong\",0,0,0,0\r\n"
              u"Family,1,1,0,2\r\n"
              u"total,3,2,0,5\r\n"_s);
}

TEST(Tables, CooccurrenceCountsPairsThatShareText) {
    // Nested, crossing, adjacent (no shared text) and blank (not counted); in two documents.
    EXPECT_EQ(table(writeCooccurrenceTable,
                    {u"<R>a<M>b</M></R> <R>c<F>d</R>e</F> <R>f</R><M>g</M> <R>h<F> </F></R>"_s,
                     u"<F>x<M>y</M><R>z</R></F>"_s}),
              u"code,Reason,\"Feeling, strong\",Family\r\n"
              u"Reason,0,2,1\r\n"
              u"\"Feeling, strong\",2,0,1\r\n"
              u"Family,1,1,0\r\n"_s);
}

TEST(Tables, CooccurrenceNeedsASharedCodePoint) {
    // Family's text is nothing but Feeling's tags: counted, yet without a code point to share
    // with the Reason around it.
    EXPECT_EQ(table(writeCooccurrenceTable, {u"<R>x<M><F></F></M>y</R>"_s}),
              u"code,Reason,\"Feeling, strong\",Family\r\n"
              u"Reason,0,0,0\r\n"
              u"\"Feeling, strong\",0,0,0\r\n"
              u"Family,0,0,0\r\n"_s);
}

TEST(Tables, SegmentsOfARetrievalKeepTheColumnsAndTheOrder) {
    const QList<CodedDocument> documents{
        codeDocument(kCodes, u"doc1.txt"_s, u"<M>mum</M> <R>why <M>dad</M></R> <F>x</F>"_s),
        codeDocument(kCodes, u"doc2.txt"_s, u"<R>a<F>b</F></R> <M>c</M>"_s)};
    const auto written = [&documents](const RetrievalQuery& query) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const std::unique_ptr<CorpusTable> table =
            segmentTable(out, kCodes, TableFormat::Csv, query);
        for (const CodedDocument& document : documents)
            table->add(document);
        table->finish();
        EXPECT_TRUE(out.data().startsWith("\xEF\xBB\xBF"));
        return QString::fromUtf8(out.data().sliced(3));
    };
    const QString header = u"document,code,abbreviation,start,end,line,depth,text\r\n"_s;
    // Family not inside a Reason, and Reason overlapping Feeling, in document order.
    EXPECT_EQ(written({{3}, {}, {0}}), QString(header + u"doc1.txt,Family,Fam,0,3,1,0,mum\r\n"
                                                        u"doc2.txt,Family,Fam,3,4,1,0,c\r\n"_s));
    EXPECT_EQ(written({{0, 3}, {2}, {}}),
              QString(header + u"doc2.txt,Reason,Reas,0,2,1,0,ab\r\n"_s));
    // Nothing kept: the header alone, as for a corpus without segments.
    EXPECT_EQ(written({{2}, {3}, {}}), header);
}

TEST(Tables, LargeTablesComeOutWhole) {
    // Far more than one buffer of rows.
    QString text;
    const QString words(300, u'w');
    for (int i = 0; i < 3000; ++i)
        text += u"<R>"_s + QString::number(i) + words + u"</R> "_s;
    const QStringList rows = table(writeSegmentTable, {text}).split(u"\r\n"_s);
    ASSERT_EQ(rows.size(), 3002); // the header, the segments, and nothing after the last break
    EXPECT_TRUE(rows[1].startsWith(u"doc1.txt,Reason,Reas,0,301,1,0,0www"_s));
    EXPECT_TRUE(rows[3000].startsWith(u"doc1.txt,Reason,Reas,"_s));
    EXPECT_TRUE(rows[3000].contains(u",2999www"_s));
    EXPECT_EQ(rows[3001], QString());
}

TEST(Tables, WriteFailuresAreReported) {
    FullDevice full;
    const CodedDocument document = codeDocument(kCodes, u"d.txt"_s, u"<R>x</R>"_s);
    EXPECT_THROW(writeSegmentTable(full, kCodes, {document}, TableFormat::Csv), AppError);
}

} // namespace
