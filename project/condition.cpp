/*
 * Turns a condition on document variables from text into a tree, tests comparisons against values
 * and writes the tree back as text. Parser is a recursive descent over one position, m_at: parseOr
 * calls parseAnd, which calls parseUnary, which takes a "not", a parenthesis or a comparison, so
 * "and" binds tighter than "or". Each comparison is checked against its variable's type while it
 * is read, and compareMatches relies on that when it reads the operand again. describe adds the
 * quotes and parentheses that keep the meaning. Faults in the text are thrown as AppError with
 * their column.
 */
#include "project/condition.h"

#include "project/projectfile.h"
#include "text/apperror.h"

using namespace Qt::StringLiterals;

namespace {

// opText indexes this with the value of Op, so the order must be that of its enumerators;
// otherwise messages and descriptions would name the wrong operator.
const QString kOperators[] = {u"="_s, u"!="_s, u"<"_s, u"<="_s, u">"_s, u">="_s};

QString opText(Condition::Op op) {
    return kOperators[static_cast<int>(op)];
}

bool isBlank(QChar c) {
    return c.isSpace();
}

// A character that ends a name not in quotes: an operator may follow a name without a blank.
bool endsName(QChar c) {
    return isBlank(c) || c == u'(' || c == u')' || c == u'"' || c == u'=' || c == u'!' ||
           c == u'<' || c == u'>';
}

// Writes what takeQuoted reads back: a"b becomes "a""b".
QString quoted(const QString& text) {
    QString doubled = text;
    doubled.replace(u"\""_s, u"\"\""_s);
    return u'"' + doubled + u'"';
}

bool isKeyword(QStringView word) {
    for (const QStringView keyword : {u"and", u"or", u"not"}) {
        if (word.compare(keyword, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

class Parser {
public:
    Parser(const QString& text, const QList<Variable>& variables)
        : m_text(text), m_variables(variables) {}

    Condition parse() {
        skipBlanks();
        if (atEnd())
            fail(u"the condition is empty"_s);
        Condition condition = parseOr();
        skipBlanks();
        // parseOr stops at the first thing it cannot join, such as the second name in "a = 1 b =
        // 2" or a ")" never opened.
        if (!atEnd())
            fail(u"expected \"and\", \"or\" or the end of the condition"_s);
        return condition;
    }

private:
    bool atEnd() const { return m_at >= m_text.size(); }

    void skipBlanks() {
        while (!atEnd() && isBlank(m_text[m_at]))
            ++m_at;
    }

    [[noreturn]] void fail(const QString& reason, qsizetype at = -1) const {
        // Positions count from 0, columns from 1; without `at`, the error is placed where the
        // parser stands.
        const qsizetype column = (at < 0 ? m_at : at) + 1;
        throw AppError(u"Condition, column "_s + QString::number(column) + u": "_s + reason);
    }

    // Takes the keyword `word` when it stands next, ended by a blank, a parenthesis, a quote
    // or the end.
    bool takeKeyword(QStringView word) {
        skipBlanks();
        const qsizetype end = m_at + word.size();
        if (end > m_text.size() ||
            QStringView(m_text).mid(m_at, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        // Keeps a name that merely begins with a keyword whole: "notes = 1" does not start with
        // "not".
        if (end < m_text.size() && !endsName(m_text[end]))
            return false;
        // Only a match moves past the word. After a failed try just the blanks are skipped, so the
        // caller can try something else at the same place.
        m_at = end;
        return true;
    }

    Condition join(Condition::Kind kind, Condition first, Condition (Parser::*next)(),
                   QStringView word) {
        // Operands in a row become one flat node: "a = 1 and b = 2 and c = 3" is a single And with
        // three operands. An operand with no `word` after it is returned as it is, so no And or Or
        // holds fewer than two.
        Condition joined;
        joined.kind = kind;
        joined.operands.push_back(std::move(first));
        while (takeKeyword(word))
            joined.operands.push_back((this->*next)());
        if (joined.operands.size() == 1)
            return std::move(joined.operands.front());
        return joined;
    }

    // Each operand is a whole "and" group: "a = 1 or b = 2 and c = 3" gives an Or of a's
    // comparison and an And of the other two.
    Condition parseOr() { return join(Condition::Kind::Or, parseAnd(), &Parser::parseAnd, u"or"); }

    Condition parseAnd() {
        return join(Condition::Kind::And, parseUnary(), &Parser::parseUnary, u"and");
    }

    Condition parseUnary() {
        skipBlanks();
        // The lines below read m_text[m_at], so the end must be ruled out first. It is reached
        // after a dangling "and", "or", "not" or "(".
        if (atEnd())
            fail(u"a comparison is missing at the end"_s);
        if (takeKeyword(u"not")) {
            Condition negated;
            negated.kind = Condition::Kind::Not;
            // "not" takes just the next unary: "not a = 1 and b = 2" negates only the first
            // comparison, while "not not a = 1" nests.
            negated.operands.push_back(parseUnary());
            return negated;
        }
        if (m_text[m_at] == u'(') {
            const qsizetype open = m_at;
            ++m_at;
            // Starts again at the loosest level, so an "or" in parentheses can stand inside an
            // "and". The parentheses leave no node of their own.
            Condition inner = parseOr();
            skipBlanks();
            if (atEnd() || m_text[m_at] != u')')
                fail(u"the parenthesis opened at column "_s + QString::number(open + 1) +
                     u" is not closed"_s);
            ++m_at;
            return inner;
        }
        return parseComparison();
    }

    // A quoted piece from the quote at m_at, "" inside standing for a quote.
    QString takeQuoted() {
        const qsizetype open = m_at;
        QString text;
        ++m_at;
        while (true) {
            // Reported at the opening quote, since the end of the text would not show which quote
            // is open.
            if (atEnd())
                fail(u"the quote opened here is not closed"_s, open);
            if (m_text[m_at] == u'"') {
                // A quote followed by another is one quote of the text; a lone one closes the
                // piece. The opening quote is already passed, so "" closes at once and gives the
                // empty text, which is how a condition writes "no value".
                if (m_at + 1 < m_text.size() && m_text[m_at + 1] == u'"') {
                    text += u'"';
                    m_at += 2;
                    continue;
                }
                ++m_at;
                return text;
            }
            text += m_text[m_at++];
        }
    }

    Condition parseComparison() {
        const qsizetype nameAt = m_at;
        QString name;
        if (m_text[m_at] == u'"') {
            name = takeQuoted();
        } else {
            // Stops at an operator too, so "size>=10" gives the name "size" with no blank needed.
            while (!atEnd() && !endsName(m_text[m_at]))
                name += m_text[m_at++];
            if (name.isEmpty())
                fail(u"expected a variable's name"_s);
            // A bare "and" or "or" gets here where a comparison is missing, as in "a = 1 and or b
            // = 2"; "not" was already taken by parseUnary. A name in quotes skips this check.
            if (isKeyword(name))
                fail(u"expected a variable's name, not \""_s + name +
                         u"\" (write a variable of that name in quotes)"_s,
                     nameAt);
        }
        const Variable* variable = nullptr;
        for (const Variable& candidate : m_variables) {
            // Names match exactly, case included, unlike the keywords.
            if (candidate.name == name) {
                variable = &candidate;
                break;
            }
        }
        if (variable == nullptr)
            fail(u"the project has no variable named "_s + quoted(name), nameAt);

        skipBlanks();
        const qsizetype opAt = m_at;
        Condition comparison;
        comparison.kind = Condition::Kind::Compare;
        // A copy of name and type, so the condition does not depend on the list of variables after
        // parsing.
        comparison.variable = *variable;
        // The longer operators first, so that "<=" is not read as "<" before "=".
        static const std::pair<QStringView, Condition::Op> ops[] = {
            {u"!=", Condition::Op::NotEqual},
            {u"<=", Condition::Op::LessOrEqual},
            {u">=", Condition::Op::GreaterOrEqual},
            {u"=", Condition::Op::Equal},
            {u"<", Condition::Op::Less},
            {u">", Condition::Op::Greater}};
        bool found = false;
        for (const auto& [text, op] : ops) {
            if (QStringView(m_text).mid(m_at).startsWith(text)) {
                comparison.op = op;
                m_at += text.size();
                found = true;
                break;
            }
        }
        if (!found)
            fail(u"expected one of = != < <= > >= after "_s + quoted(name));

        skipBlanks();
        const qsizetype valueAt = m_at;
        if (!atEnd() && m_text[m_at] == u'"') {
            comparison.value = takeQuoted();
        } else {
            // A bare value ends only at a blank or ")", so it may hold operator characters: "a =
            // x=y" has the value "x=y", and in "(a = 1)" the parenthesis is left for parseUnary.
            while (!atEnd() && !isBlank(m_text[m_at]) && m_text[m_at] != u')')
                comparison.value += m_text[m_at++];
            if (comparison.value.isEmpty())
                fail(u"expected a value after "_s + opText(comparison.op) +
                         u" (write \"\" for no value)"_s,
                     valueAt);
        }
        checkValue(comparison, opAt, valueAt);
        return comparison;
    }

    void checkValue(const Condition& comparison, qsizetype opAt, qsizetype valueAt) const {
        const QString& value = comparison.value;
        // Comes before the look at the type, so it holds for text as well: `due < ""` fails at
        // column 5, the operator, while `due = ""` asks for documents without a value.
        if (value.isEmpty()) {
            if (comparison.op != Condition::Op::Equal && comparison.op != Condition::Op::NotEqual)
                fail(u"no value can be compared with "_s + opText(comparison.op) +
                         u", only with = or !="_s,
                     opAt);
            return;
        }
        const QString& name = comparison.variable.name;
        switch (comparison.variable.type) {
        case VariableType::Text:
            return;
        case VariableType::Number:
            // The quotes are gone by now, so "5" in quotes passes as a number just as a bare 5
            // does.
            if (!parseNumber(value))
                fail(quoted(value) + u" is not a number, as the values of "_s + quoted(name) +
                         u" are"_s,
                     valueAt);
            return;
        case VariableType::Date:
            if (!parseDate(value))
                fail(quoted(value) + u" is not a date written yyyy-mm-dd, as the values of "_s +
                         quoted(name) + u" are"_s,
                     valueAt);
            return;
        case VariableType::YesNo:
            if (!parseYesNo(value))
                fail(quoted(value) + u" is neither yes nor no, as the values of "_s + quoted(name) +
                         u" are"_s,
                     valueAt);
            return;
        }
    }

    // References only: the parser must not outlive the arguments of parseCondition, which uses it
    // within a single expression.
    const QString& m_text;
    const QList<Variable>& m_variables;
    qsizetype m_at = 0;
};

// -1, 0 or 1 as `value` comes before, is or comes after `operand`, both read as `type`; nothing
// when `value` does not read as `type` (the operand always does, parseCondition saw to it).
std::optional<int> order(VariableType type, const QString& value, const QString& operand) {
    // Works for all three parsed types; with bool, false is below true, so no comes before yes.
    const auto sign = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
    switch (type) {
    case VariableType::Text:
        break;
    case VariableType::Number: {
        const std::optional<double> a = parseNumber(value);
        const std::optional<double> b = parseNumber(operand);
        if (!a || !b)
            return std::nullopt;
        return sign(*a, *b);
    }
    case VariableType::Date: {
        const std::optional<QDate> a = parseDate(value);
        const std::optional<QDate> b = parseDate(operand);
        if (!a || !b)
            return std::nullopt;
        return sign(*a, *b);
    }
    case VariableType::YesNo: {
        const std::optional<bool> a = parseYesNo(value);
        const std::optional<bool> b = parseYesNo(operand);
        if (!a || !b)
            return std::nullopt;
        return sign(*a, *b);
    }
    }
    // Text is equal only as written; its order is the one tables sort it in.
    if (value == operand)
        return 0;
    // Equal texts have returned above, so a difference in case alone still gives -1 or 1: "Yes" is
    // not equal to "yes" in a text variable, though it is in a yes/no one.
    const int compared = compareValues(VariableType::Text, value, operand);
    return compared < 0 ? -1 : 1;
}

bool needsQuotes(const QString& text, bool isName) {
    if (text.isEmpty() || isKeyword(text))
        return true;
    for (const QChar c : text) {
        // Mirrors where parseComparison stops: a name ends at any character of endsName, a bare
        // value only at a blank or ")". So "x=y" needs quotes as a name but not as a value.
        if (isName ? endsName(c) : (isBlank(c) || c == u')' || c == u'"'))
            return true;
    }
    // A value beginning with a quote or a parenthesis would read otherwise.
    return !isName && text.front() == u'(';
}

QString written(const QString& text, bool isName) {
    return needsQuotes(text, isName) ? quoted(text) : text;
}

// The condition written with parentheses where its place inside `parent` needs them.
QString describeInside(const Condition& condition, Condition::Kind parent) {
    const QString text = describe(condition);
    // An Or gets parentheses inside Not, And or another Or, an And only inside Not, as "and"
    // already binds tighter than "or". An And of "a = 1 or b = 2" and "c = 3" is written "(a = 1
    // or b = 2) and c = 3".
    const bool needsParentheses =
        (condition.kind == Condition::Kind::Or && parent != Condition::Kind::Everything) ||
        (condition.kind == Condition::Kind::And && parent == Condition::Kind::Not);
    return needsParentheses ? u'(' + text + u')' : text;
}

} // namespace

Condition parseCondition(const QString& text, const QList<Variable>& variables) {
    return Parser(text, variables).parse();
}

bool compareMatches(VariableType type, const QString& value, Condition::Op op,
                    const QString& operand) {
    // Settled before any parsing, as an empty text reads as no number, date or yes/no. An empty
    // value equals only an empty operand, differs from all others and is neither less nor greater
    // than anything.
    if (value.isEmpty() || operand.isEmpty()) {
        const bool equal = value.isEmpty() && operand.isEmpty();
        if (op == Condition::Op::Equal)
            return equal;
        if (op == Condition::Op::NotEqual)
            return !equal;
        return false;
    }
    const std::optional<int> compared = order(type, value, operand);
    // A value that does not read as its type differs from every operand and has no order: for a
    // number variable holding "n/a", "!= 5" holds, but both "< 5" and ">= 5" fail. So ">=" is not
    // simply the opposite of "<".
    if (!compared)
        return op == Condition::Op::NotEqual;
    switch (op) {
    case Condition::Op::Equal:
        return *compared == 0;
    case Condition::Op::NotEqual:
        return *compared != 0;
    case Condition::Op::Less:
        return *compared < 0;
    case Condition::Op::LessOrEqual:
        return *compared <= 0;
    case Condition::Op::Greater:
        return *compared > 0;
    case Condition::Op::GreaterOrEqual:
        return *compared >= 0;
    }
    return false;
}

bool matches(const Condition& condition, const Project& project, qsizetype document) {
    // Binds the lookup to this one document and leaves the walk over the tree to the overload that
    // takes a function.
    return matches(condition,
                   [&](const QString& variable) { return project.value(document, variable); });
}

QString describe(const Condition& condition) {
    switch (condition.kind) {
    case Condition::Kind::Everything:
        break;
    case Condition::Kind::Compare:
        // Always puts blanks around the operator, so a value beginning with "=" cannot merge with
        // "<" into "<=".
        return written(condition.variable.name, true) + u' ' + opText(condition.op) + u' ' +
               written(condition.value, false);
    case Condition::Kind::Not:
        // Needs the one operand that parseUnary gives each Not; front() on an empty list would be
        // undefined.
        return u"not "_s + describeInside(condition.operands.front(), Condition::Kind::Not);
    case Condition::Kind::And:
    case Condition::Kind::Or: {
        QStringList parts;
        for (const Condition& operand : condition.operands)
            parts.append(describeInside(operand, condition.kind));
        return parts.join(condition.kind == Condition::Kind::And ? u" and "_s : u" or "_s);
    }
    }
    // Everything is written as an empty text, which parseCondition does not take back:
    // Parser::parse fails on it, so a caller has to treat that case apart.
    return {};
}
