#pragma once

// Tags made of characters the expression dialect reads as syntax, and a transcript coded with
// them: the command-line tool's tables, merge and REFI-QDA exchange and the window's
// highlighting each run it, and must treat the tags as the plain text they are.

#include <QList>
#include <QString>

#include <ostream>

struct ExpressionTagRow {
    const char* name;
    QString begin;
    QString end;
    // Text that the tags, read as an expression, would take for a pair or a tag; literally it
    // holds none.
    QString decoy;
};

// Names the row in a test's listing.
inline void PrintTo(const ExpressionTagRow& row, std::ostream* out) {
    *out << row.name;
}

inline const QList<ExpressionTagRow>& expressionTagRows() {
    using namespace Qt::StringLiterals;
    static const QList<ExpressionTagRow> rows = {
        // Read as an alternation, the statistics' group 1 takes no part in a match.
        {"Bar", u"<A|B>"_s, u"</A|B>"_s, u"B> or </A"_s},
        {"Brackets", u"[X]"_s, u"[/X]"_s, u"X-ray/"_s},
        // Read as syntax, the end tag's brackets make a group that matches without them.
        {"Parentheses", u"(FUT)"_s, u"(/FUT)"_s, u"FUT, /FUT"_s},
        {"ClosingParenthesisAlone", u"<F)>"_s, u"</F)>"_s, u"F)"_s},
        {"Dot", u"<a.b>"_s, u"</a.b>"_s, u"<axb>no</axb>"_s},
        {"Star", u"<*>"_s, u"</*>"_s, u"> <>"_s},
        {"Plus", u"<+>"_s, u"</+>"_s, u"<>x</>"_s},
        {"QuestionMark", u"<?>"_s, u"</?>"_s, u"> </>"_s},
        {"Caret", u"<^>"_s, u"</^>"_s, u"<>"_s},
        // "$1" is also a group in a replace template.
        {"Dollar", u"<$1>"_s, u"</$1>"_s, u"<1>"_s},
        {"Backslash", u"<\\d>"_s, u"</\\d>"_s, u"<5>no</5>"_s},
        {"Braces", u"<x{2}>"_s, u"</x{2}>"_s, u"<xx>no</xx>"_s},
    };
    return rows;
}

// The tags of an ordinary code beside the row's, whose results must not change.
inline QString ordinaryBegin() {
    return QStringLiteral("<O>");
}
inline QString ordinaryEnd() {
    return QStringLiteral("</O>");
}

// The transcript, "hope" and "see" coded with the row's code where asked, "done" with the
// ordinary code, the decoy between.
inline QString expressionTagText(const ExpressionTagRow& row, bool hope = true, bool see = true) {
    const auto coded = [&row](const QString& word, bool yes) {
        return yes ? row.begin + word + row.end : word;
    };
    return QStringLiteral("We ") + coded(QStringLiteral("hope"), hope) + QStringLiteral(" you ") +
           coded(QStringLiteral("see"), see) + QStringLiteral(" it. ") + row.decoy +
           QStringLiteral(" ") + ordinaryBegin() + QStringLiteral("done") + ordinaryEnd() +
           QStringLiteral(".\r\n");
}
