// The crosstab of codes by a variable's values: each cell's figures against a corpus worked
// out by hand, and which column a value falls in.
#include "project/crosstab.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TTagInfo code(const QString& name, const QString& letter, const QString& parent = {}) {
    TTagInfo tag;
    tag.Name = name;
    tag.BeginTag = u"<"_s + letter + u">"_s;
    tag.EndTag = u"</"_s + letter + u">"_s;
    tag.Parent = parent;
    return tag;
}

// Work has the sub-code Shift; a separator stands between them and Pay, which no document
// uses; Family stands alone.
TTagArray someCodes() {
    TTagArray tags;
    tags.append(code(u"Work"_s, u"W"_s));
    tags.append(code(u"Shift"_s, u"S"_s, u"Work"_s));
    TTagInfo separator;
    separator.Name = u"-"_s;
    tags.append(separator);
    tags.append(code(u"Pay"_s, u"P"_s));
    tags.append(code(u"Family"_s, u"F"_s));
    return tags;
}

struct Corpus {
    TTagArray tags = someCodes();
    QList<CodedDocument> documents;
    QStringList sites;
};

Corpus someCorpus() {
    Corpus corpus;
    const QList<std::pair<QString, QString>> texts = {
        {u"Leipzig"_s, u"<W>long hours</W> and <S>nights</S> and <S>weekends</S>"_s},
        // A Work segment of blanks only is not counted.
        {u"Lyon"_s, u"<F>kids</F> <W>  </W>"_s},
        {u"Leipzig"_s, u"<W><S>rota</S></W>"_s},
        {u""_s, u"<F>home</F> and <S>early</S>"_s},
        {u"Lyon"_s, u"nothing coded here"_s},
    };
    for (qsizetype i = 0; i < texts.size(); ++i) {
        corpus.documents.append(codeDocument(corpus.tags, u"d%1"_s.arg(i), texts[i].second));
        corpus.sites.append(texts[i].first);
    }
    return corpus;
}

} // namespace

TEST(Crosstab, EveryCellOfASmallCorpusAsWorkedByHand) {
    const Corpus corpus = someCorpus();
    const CrosstabColumns columns = valueColumns(VariableType::Text, corpus.sites);
    ASSERT_EQ(columns.labels, QStringList({u"(no value)"_s, u"Leipzig"_s, u"Lyon"_s}));
    const Crosstab table = crosstab(corpus.tags, corpus.documents, corpus.sites, columns);
    EXPECT_EQ(table.columnDocuments, QList<qint64>({1, 2, 2}));
    EXPECT_EQ(table.documents, 5);

    // Per row: (segments, documents) in (no value), Leipzig, Lyon, then over all columns.
    struct Expected {
        qsizetype entry;
        bool withSubCodes;
        QList<CrosstabCell> cells;
        CrosstabCell total;
    };
    const QList<Expected> expected = {
        {0, false, {{0, 0}, {2, 2}, {0, 0}}, {2, 2}},
        // Work's segments and Shift's: the nested Shift counts for both, a document once.
        {0, true, {{1, 1}, {5, 2}, {0, 0}}, {6, 3}},
        {1, false, {{1, 1}, {3, 2}, {0, 0}}, {4, 3}},
        {3, false, {{0, 0}, {0, 0}, {0, 0}}, {0, 0}},
        {4, false, {{1, 1}, {0, 0}, {1, 1}}, {2, 2}},
    };
    ASSERT_EQ(table.rows.size(), expected.size());
    for (qsizetype r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(table.rows[r].entry, expected[r].entry);
        EXPECT_EQ(table.rows[r].withSubCodes, expected[r].withSubCodes);
        EXPECT_EQ(table.rows[r].cells, expected[r].cells);
        EXPECT_EQ(table.rows[r].total, expected[r].total);
    }
    EXPECT_EQ(table.rows[2].depth, 1);
    // Every code's segments once: the nested pair of document 2 is two segments, not three.
    EXPECT_EQ(table.columnTotals, QList<CrosstabCell>({{2, 1}, {5, 2}, {1, 1}}));
    EXPECT_EQ(table.total, (CrosstabCell{8, 4}));

    const QList<QStringList> csv = crosstabCsvRows(corpus.tags, table, columns);
    ASSERT_EQ(csv.size(), 1 + 5 * 3 + 3);
    EXPECT_EQ(csv[0], QStringList({u"code"_s, u"value"_s, u"segments"_s, u"documents"_s,
                                   u"documents_with_value"_s, u"share"_s}));
    EXPECT_EQ(csv[2], QStringList({u"Work"_s, u"Leipzig"_s, u"2"_s, u"2"_s, u"2"_s, u"1.0000"_s}));
    EXPECT_EQ(csv[5], QStringList({u"Work (with sub-codes)"_s, u"Leipzig"_s, u"5"_s, u"2"_s, u"2"_s,
                                   u"1.0000"_s}));
    EXPECT_EQ(csv[15], QStringList({u"Family"_s, u"Lyon"_s, u"1"_s, u"1"_s, u"2"_s, u"0.5000"_s}));
    EXPECT_EQ(csv[16], QStringList({u"(all codes)"_s, u"(no value)"_s, u"2"_s, u"1"_s, u"1"_s,
                                    u"1.0000"_s}));
    EXPECT_EQ(csv[18],
              QStringList({u"(all codes)"_s, u"Lyon"_s, u"1"_s, u"1"_s, u"2"_s, u"0.5000"_s}));
    // An empty column has no share to divide by.
    EXPECT_EQ(crosstabShare(0, 0), 0.0);
}

TEST(Crosstab, ValueColumnsFollowTheTypesOrder) {
    // Numbers in number order, not as text; values that are the same number share a column
    // headed as the first document wrote it.
    const CrosstabColumns numbers =
        valueColumns(VariableType::Number, {u"10"_s, u"9"_s, u"10.0"_s, u""_s});
    EXPECT_EQ(numbers.labels, QStringList({u"(no value)"_s, u"9"_s, u"10"_s}));
    EXPECT_EQ(columnOf(numbers, u"10.0"_s), 2);
    EXPECT_EQ(columnOf(numbers, u""_s), 0);
    EXPECT_EQ(columnOf(numbers, u"11"_s), -1);
    // No empty value, no "(no value)" column.
    const CrosstabColumns yesNo = valueColumns(VariableType::YesNo, {u"yes"_s, u"no"_s});
    EXPECT_EQ(yesNo.labels, QStringList({u"no"_s, u"yes"_s}));
}

TEST(Crosstab, RangesPutAValueAtACutInTheRangeAbove) {
    const CrosstabColumns ranges = rangeColumns({30, 60}, {u"45"_s, u""_s});
    EXPECT_EQ(ranges.labels,
              QStringList({u"(no value)"_s, u"< 30"_s, u"30 \u2013 < 60"_s, u">= 60"_s}));
    const QList<std::pair<QString, qsizetype>> cases = {
        {u""_s, 0},     {u"-5"_s, 1}, {u"29.99"_s, 1}, {u"30"_s, 2},     {u" 30 "_s, 2},
        {u"59.5"_s, 2}, {u"60"_s, 3}, {u"1e3"_s, 3},   {u"sixty"_s, -1},
    };
    for (const auto& [value, column] : cases)
        EXPECT_EQ(columnOf(ranges, value), column) << value.toStdString();

    // Without an empty value the ranges come first, and a document that is no number stands
    // in no column, so it counts in no column's documents.
    const QStringList ages = {u"30"_s, u"old"_s};
    const CrosstabColumns plain = rangeColumns({30}, ages);
    EXPECT_EQ(plain.labels, QStringList({u"< 30"_s, u">= 30"_s}));
    EXPECT_EQ(columnOf(plain, u"30"_s), 1);
    const TTagArray tags = someCodes();
    const QList<CodedDocument> documents = {codeDocument(tags, u"a"_s, u"<F>x</F>"_s),
                                            codeDocument(tags, u"b"_s, u"<F>y</F>"_s)};
    const Crosstab table = crosstab(tags, documents, ages, plain);
    EXPECT_EQ(table.columnDocuments, QList<qint64>({0, 1}));
    EXPECT_EQ(table.documents, 1);
    EXPECT_EQ(table.total, (CrosstabCell{1, 1}));
}

TEST(Crosstab, QuartilesAndYears) {
    // 1..8: the quartiles lie between neighbours (2.75, 4.5, 6.25); words are no numbers.
    const QStringList eight = {u"8"_s, u"1"_s, u"2"_s, u"3"_s,   u"4"_s,
                               u"5"_s, u"6"_s, u"7"_s, u"n/a"_s, u""_s};
    EXPECT_EQ(quartileCuts(eight), QList<double>({2.75, 4.5, 6.25}));
    // Values all alike give one cut, not three equal ones that would make empty ranges.
    EXPECT_EQ(quartileCuts({u"5"_s, u"5"_s, u"5"_s}), QList<double>({5}));
    EXPECT_TRUE(quartileCuts({u"none"_s}).isEmpty());

    const QStringList dates = {u"2021-12-31"_s, u"2020-01-01"_s, u""_s, u"2021-01-01"_s,
                               u"31.12.2021"_s};
    const CrosstabColumns years = yearColumns(dates);
    EXPECT_EQ(years.labels, QStringList({u"(no value)"_s, u"2020"_s, u"2021"_s}));
    EXPECT_EQ(columnOf(years, u"2021-12-31"_s), 2);
    EXPECT_EQ(columnOf(years, u"2020-06-15"_s), 1);
    EXPECT_EQ(columnOf(years, u""_s), 0);
    EXPECT_EQ(columnOf(years, u"31.12.2021"_s), -1);
    EXPECT_EQ(columnOf(years, u"2019-01-01"_s), -1);
}
