#pragma once

#include "codelist/taginfo.h"

#include <QList>
#include <QString>

#include <atomic>
#include <optional>

class CodeListFile;

// Which field of an entry a problem is about.
enum class CodeField { Name, Abbr, BeginTag, EndTag, Color, RegExpr, Parent };

// An error stops the list from working (the loader rejects it, or Auto Code would fail on it);
// a warning is allowed but probably a mistake.
enum class ProblemSeverity { Warning, Error };

struct CodeListProblem {
    qsizetype entry = -1; // index in the list
    CodeField field = CodeField::Name;
    ProblemSeverity severity = ProblemSeverity::Warning;
    QString message; // one sentence for the user, ending with a full stop
};

// Every problem of the list's codes, in entry order (separators have none):
// errors: a colour the loader rejects, an expression our dialect rejects (with its position),
// tags with an empty one that the engine cannot search (too long for its program);
// warnings: an empty begin or end tag, identical begin and end tags, a tag equal to or
// contained in another code's tag, tags highlighting cannot search (too long for the
// engine's program), a name used by an earlier code, an abbreviation written
// with more than 4 bytes (it is cut), a parent that is no code of the list or parents that
// lead back to the code (see codeParents; the code then stands at the top), a code below more
// than kMaxCodeDepth parents (it then stands one level up).
QList<CodeListProblem> checkCodeList(const CodeListFile& file);

// Why `expression` is malformed in our dialect, with the 0-based position of the offending
// place in it; nothing for an empty or well-formed expression.
struct ExpressionError {
    QString message;         // the engine's message, e.g. "missing ) (pos 4)"
    qsizetype position = -1; // 0-based UTF-16 index into the expression, -1 when unknown
};
// `unicode`: checked for the engine's Unicode mode (see RegexEngine::setUnicode).
std::optional<ExpressionError> checkExpression(const QString& expression, bool caseSensitive,
                                               bool unicode = false);

// One match: 0-based start and length in UTF-16 units of the subject.
struct ExpressionMatch {
    qsizetype start = 0;
    qsizetype length = 0;
};

struct ExpressionMatches {
    qsizetype count = 0;                  // every match in the subject
    QList<ExpressionMatch> first;         // the first `keep` of them, in order
    std::optional<ExpressionError> error; // a malformed expression or a search over its limits
    bool cancelled = false;               // `cancel` was set before the search ended
};

// The matches of code `index`'s expression in `subject` that Auto Code would wrap, the
// other codes of `tags` being the rest of the loaded list: same modes, same succession
// after empty matches, none overlapping a tag of any code, none inside a segment of this
// code, none empty, each kept from cutting a CR LF (CodeMatcher). Checks `cancel` (when
// given) between matches, so a search on another thread can be abandoned when the user
// types on.
ExpressionMatches findExpressionMatches(const QString& subject, const TTagArray& tags,
                                        qsizetype index, qsizetype keep,
                                        const std::atomic<bool>* cancel = nullptr);
