// Typed values of document variables: what reads as a number, a date or yes/no, and the order
// tables and conditions will sort them in.
#include "project/attributes.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Reading {
    QString text;
    std::optional<double> number;
    std::optional<QDate> date;
    std::optional<bool> yesNo;
};

TEST(Attributes, ValuesReadAsTheirTypeOrNot) {
    const QList<Reading> cases = {
        {u"42"_s, 42, {}, {}},
        {u" -1.5 "_s, -1.5, {}, {}},
        {u"2e3"_s, 2000, {}, {}},
        {u"1,5"_s, {}, {}, {}},   // a comma is no point, whatever the system's locale
        {u"1,000"_s, {}, {}, {}}, // nor a group separator
        {u"inf"_s, {}, {}, {}},   // not finite
        {u"nan"_s, {}, {}, {}},
        {u"12abc"_s, {}, {}, {}},
        {u""_s, {}, {}, {}},
        {u"2024-02-29"_s, {}, QDate(2024, 2, 29), {}},
        {u" 1999-12-31\t"_s, {}, QDate(1999, 12, 31), {}},
        {u"2023-02-29"_s, {}, {}, {}}, // no such day
        {u"2024-2-5"_s, {}, {}, {}},   // not two digits
        {u"2024-02-05T10:00"_s, {}, {}, {}},
        {u"05.02.2024"_s, {}, {}, {}},
        {u"+024-02-05"_s, {}, {}, {}},
        {u"Yes"_s, {}, {}, true},
        {u" no "_s, {}, {}, false},
        {u"y"_s, {}, {}, {}},
        {u"true"_s, {}, {}, {}},
    };
    // A locale that writes a comma for the point must not change what reads as a number.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Reading& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(parseNumber(c.text), c.number);
        EXPECT_EQ(parseDate(c.text), c.date);
        EXPECT_EQ(parseYesNo(c.text), c.yesNo);
        EXPECT_EQ(isValueOf(VariableType::Number, c.text), c.number.has_value());
        EXPECT_EQ(isValueOf(VariableType::Date, c.text), c.date.has_value());
        EXPECT_EQ(isValueOf(VariableType::YesNo, c.text), c.yesNo.has_value());
        EXPECT_TRUE(isValueOf(VariableType::Text, c.text));
    }
    QLocale::setDefault(before);
}

TEST(Attributes, TypeNamesReadBack) {
    for (const VariableType type :
         {VariableType::Text, VariableType::Number, VariableType::Date, VariableType::YesNo})
        EXPECT_EQ(variableTypeNamed(variableTypeName(type)), type);
    EXPECT_EQ(variableTypeNamed(u" Yes/No "_s), VariableType::YesNo);
    EXPECT_EQ(variableTypeNamed(u"integer"_s), std::nullopt);
}

struct Order {
    VariableType type;
    QStringList sorted; // each before the next
};

TEST(Attributes, ValuesSortByWhatTheyStandFor) {
    const QList<Order> cases = {
        // Numerically, not as text ("10" after "9"); values that are no number after them.
        {VariableType::Number, {u""_s, u"-3"_s, u"2.5"_s, u"9"_s, u"10"_s, u"1e2"_s, u"many"_s}},
        {VariableType::Date,
         {u""_s, u"1999-12-31"_s, u"2024-01-05"_s, u"2024-10-01"_s, u"2024-13-01"_s, u"soon"_s}},
        {VariableType::YesNo, {u""_s, u"no"_s, u"YES"_s, u"maybe"_s}},
        // Text regardless of case, then by case.
        {VariableType::Text, {u""_s, u"leipzig"_s, u"Leipzig2"_s, u"Lyon"_s}},
        {VariableType::Text, {u"A"_s, u"a"_s, u"b"_s}},
        {VariableType::Text, {u"10"_s, u"9"_s}},
    };
    for (const Order& c : cases) {
        SCOPED_TRACE(variableTypeName(c.type).toStdString());
        for (qsizetype i = 0; i + 1 < c.sorted.size(); ++i) {
            for (qsizetype j = i + 1; j < c.sorted.size(); ++j) {
                EXPECT_LT(compareValues(c.type, c.sorted[i], c.sorted[j]), 0)
                    << c.sorted[i].toStdString() << " before " << c.sorted[j].toStdString();
                EXPECT_GT(compareValues(c.type, c.sorted[j], c.sorted[i]), 0);
            }
            EXPECT_EQ(compareValues(c.type, c.sorted[i], c.sorted[i]), 0);
        }
    }
    EXPECT_EQ(compareValues(VariableType::Number, u"1"_s, u"1.0"_s), 0) << "the same number";
    EXPECT_EQ(compareValues(VariableType::YesNo, u"yes"_s, u"Yes"_s), 0);
}

} // namespace
