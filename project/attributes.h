#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

// The kind of value a document variable holds. Every value is kept as the text it was given;
// the type says how conditions and tables read it.
enum class VariableType { Text, Number, Date, YesNo };

// A document variable of a project: its name (unique in the project) and its type.
struct Variable {
    QString name;
    VariableType type = VariableType::Text;
    bool operator==(const Variable&) const = default;
};

// The word the project file writes for `type`: text, number, date, yes/no.
QString variableTypeName(VariableType type);

// The type a word of the project file names (as variableTypeName writes it, regardless of
// case), or nothing.
std::optional<VariableType> variableTypeNamed(QStringView name);

// A number written as the C locale writes it ("-1.5", "2e3"), blanks around it allowed; no
// group separators, no comma for the point, nothing that is not finite.
std::optional<double> parseNumber(QStringView text);

// A valid date written yyyy-mm-dd, blanks around it allowed.
std::optional<QDate> parseDate(QStringView text);

// "yes" or "no" (regardless of case, blanks around it allowed).
std::optional<bool> parseYesNo(QStringView text);

// True when `text` reads as a value of `type`; any text is a text value.
bool isValueOf(VariableType type, QStringView text);

// Orders two values of a variable of `type`: negative when `a` comes first, zero when they are
// the same value, positive otherwise. Empty values come first, then values that read as
// `type` in their order (no before yes), then those that do not, as text. Text is ordered
// regardless of case first, then by case, so that the order never depends on the input's.
int compareValues(VariableType type, QStringView a, QStringView b);
