#pragma once

#include "project/attributes.h"

#include <QList>
#include <QString>

#include <vector>

class Project;

// A condition on a document's values, as a user writes it after --where or above a result:
//
//   site = Leipzig and (age >= 60 or not consent = yes)
//
// Comparisons are NAME OP VALUE with OP one of = != < <= > >=, joined by "and" (which binds
// first), "or" and "not" (regardless of case), in parentheses where wanted. A name or a value
// may be written in double quotes, "" standing for a quote, to hold blanks, operators or the
// words above; a value not in quotes runs to a blank or ")". A comparison reads the values as
// its variable's type: numbers and dates by what they are worth, yes/no as yes or no, text as
// it is written (ordered as compareValues orders it). An empty value is equal only to "" and
// unequal to every other value; a value that does not read as its variable's type is unequal
// to every value and in no order.
struct Condition {
    enum class Kind { Everything, Compare, Not, And, Or };
    enum class Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

    Kind kind = Kind::Everything;
    // A comparison's variable (with its type as the condition was read), operator and value.
    Variable variable;
    Op op = Op::Equal;
    QString value;
    // The one condition Not negates, or the two or more that And and Or join.
    std::vector<Condition> operands;
};

// Reads `text` as a condition on `variables`. Throws AppError naming the problem: a name no
// variable has (the name said), a value that is not of its variable's type, an empty value
// compared by order, or a fault in the writing with its column (from 1). Blank text is a
// fault too: a condition says something.
Condition parseCondition(const QString& text, const QList<Variable>& variables);

// True when the values `valueOf` gives (a variable's name to the document's value, empty when
// it has none) meet `condition`; a default Condition is met by every document.
template <typename ValueOf> bool matches(const Condition& condition, const ValueOf& valueOf);

// True when the document at `document` of `project` meets `condition`.
bool matches(const Condition& condition, const Project& project, qsizetype document);

// True when `value`, a value of a variable of `type`, meets the comparison `op` `operand`.
bool compareMatches(VariableType type, const QString& value, Condition::Op op,
                    const QString& operand);

// The condition written back as parseCondition reads it (names and values quoted where they
// must be, parentheses only where they are needed), to be shown above what it filtered;
// empty for a default Condition.
QString describe(const Condition& condition);

template <typename ValueOf> bool matches(const Condition& condition, const ValueOf& valueOf) {
    switch (condition.kind) {
    case Condition::Kind::Everything:
        return true;
    case Condition::Kind::Compare:
        return compareMatches(condition.variable.type, valueOf(condition.variable.name),
                              condition.op, condition.value);
    case Condition::Kind::Not:
        return !matches(condition.operands.front(), valueOf);
    case Condition::Kind::And:
        for (const Condition& operand : condition.operands) {
            if (!matches(operand, valueOf))
                return false;
        }
        return true;
    case Condition::Kind::Or:
        for (const Condition& operand : condition.operands) {
            if (matches(operand, valueOf))
                return true;
        }
        return false;
    }
    return false;
}
