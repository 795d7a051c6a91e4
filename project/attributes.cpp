/*
 * Reads the text of document variables as typed values and puts such values in order. Each parser
 * trims blanks and returns nothing for text that does not fit; isValueOf asks the parsers, and
 * compareValues ranks both values through it before it compares them. Nothing is cached, so a
 * value is parsed again at each call.
 */
#include "project/attributes.h"

#include "text/lines.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

QString variableTypeName(VariableType type) {
    switch (type) {
    case VariableType::Text:
        break;
    case VariableType::Number:
        return u"number"_s;
    case VariableType::Date:
        return u"date"_s;
    case VariableType::YesNo:
        return u"yes/no"_s;
    }
    return u"text"_s;
}

std::optional<VariableType> variableTypeNamed(QStringView name) {
    // Compares with the words variableTypeName writes, so the two cannot drift apart; a new type
    // must join this list to be read back.
    for (const VariableType type :
         {VariableType::Text, VariableType::Number, VariableType::Date, VariableType::YesNo}) {
        if (name.trimmed().compare(variableTypeName(type), Qt::CaseInsensitive) == 0)
            return type;
    }
    return std::nullopt;
}

std::optional<double> parseNumber(QStringView text) {
    const QStringView trimmed = text.trimmed();
    bool ok = false;
    QLocale c = QLocale::c();
    // Without this option "1,000" would be read as 1000.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    const double number = c.toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<QDate> parseDate(QStringView text) {
    const QStringView trimmed = text.trimmed();
    // Exactly four digits, a dash, two, a dash, two: fromString alone takes "2024-1-5" too.
    if (trimmed.size() != 10 || trimmed[4] != u'-' || trimmed[7] != u'-')
        return std::nullopt;
    for (const qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (trimmed[i] < u'0' || trimmed[i] > u'9')
            return std::nullopt;
    }
    // The shape is right by now; this turns down days that do not exist, such as 2023-02-30.
    const QDate date = QDate::fromString(trimmed.toString(), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<bool> parseYesNo(QStringView text) {
    const QStringView trimmed = text.trimmed();
    if (trimmed.compare(u"yes"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(u"no"_s, Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

bool isValueOf(VariableType type, QStringView text) {
    switch (type) {
    case VariableType::Text:
        break;
    case VariableType::Number:
        return parseNumber(text).has_value();
    case VariableType::Date:
        return parseDate(text).has_value();
    case VariableType::YesNo:
        return parseYesNo(text).has_value();
    }
    return true;
}

namespace {

template <typename T> int ordered(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareText(QStringView a, QStringView b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    // Case decides only between texts otherwise alike: "A" comes before "a", yet both before "b".
    return folded != 0 ? folded : a.compare(b, Qt::CaseSensitive);
}

// Where a value stands before any comparison within its kind: empty, typed, other.
int rank(VariableType type, QStringView text) {
    if (text.isEmpty())
        return 0;
    return isValueOf(type, text) ? 1 : 2;
}

} // namespace

int compareValues(VariableType type, QStringView a, QStringView b) {
    // For numbers, "", "9", "10" and "abc" rank 0, 1, 1 and 2 and sort in that order; as plain
    // text "10" would come before "9".
    const int rankA = rank(type, a);
    const int rankB = rank(type, b);
    if (rankA != rankB)
        return ordered(rankA, rankB);
    // Both values have rank 1 here, so they parse and the results can be dereferenced unchecked.
    if (rankA == 1) {
        int typed = 0;
        switch (type) {
        case VariableType::Text:
            break;
        case VariableType::Number:
            typed = ordered(*parseNumber(a), *parseNumber(b));
            break;
        case VariableType::Date:
            typed = ordered(*parseDate(a), *parseDate(b));
            break;
        case VariableType::YesNo:
            typed = ordered(*parseYesNo(a), *parseYesNo(b));
            break;
        }
        // A typed tie is final: "1" and "1.0" are the same number and give 0, with no second look
        // at their text.
        if (type != VariableType::Text)
            return typed;
    }
    return compareText(a, b);
}
