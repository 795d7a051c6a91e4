#pragma once

#include <QString>
#include <QStringView>

#include <memory>

class Pcre2Program;

// The regular-expression engine of code lists and tags. Fresh modes: case-sensitive,
// "." matches every character, greedy quantifiers, "^"/"$" only at the very start/end of
// the whole text. Positions are 1-based UTF-16 units of the subject.
class RegexEngine {
public:
    RegexEngine();
    ~RegexEngine();
    RegexEngine(const RegexEngine&) = delete;
    RegexEngine& operator=(const RegexEngine&) = delete;

    // Sets the expression; it is checked only at the next search, so this never fails.
    void setExpression(const QString& expression);
    const QString& expression() const { return m_expression; }

    // Case-insensitive mode folds A-Z with a-z and nothing else, unless Unicode mode is on.
    void setCaseInsensitive(bool caseInsensitive);

    // Unicode mode (off unless set): case folding over all of Unicode; \w, \d, \s and \b
    // over every script's letters, digits and spaces; a character beyond the BMP is one
    // character (for "." and classes), and a lone surrogate in the subject matches nothing.
    void setUnicode(bool unicode);

    // Searches `subject` from its start; true when a match was found. Throws AppError
    // ("... (pos N)") when the expression is malformed, or when the search exceeds the
    // engine's step limits.
    bool exec(const QString& subject);

    // Searches on where the last match ended, one character further after an empty match.
    // False, and no match, once the search has run off the end of the subject.
    bool execNext();

    // Searches the subject of the last exec again, from position `pos` (1-based; one past
    // the end finds only an empty match there). False when nothing matches from there.
    bool execPos(qsizetype pos);

    // The number of capturing groups of the expression (known after the first search).
    int groupCount() const { return m_groupCount; }

    // Position (1-based) and length of group `n` of the current match; group 0 is the
    // whole match. -1 when there is no match or the group took no part in it.
    qsizetype matchPos(int n = 0) const;
    qsizetype matchLen(int n = 0) const;
    QString match(int n = 0) const;
    // The same text as match(), as a view into the subject that lives until the next search.
    QStringView matchView(int n = 0) const;

    // `subject` with every match replaced by the expansion of `replaceTemplate`: "$0", "$&",
    // "${0}", "${&}" the whole match; "$n" (all following digits) or "${n}" group n, or
    // nothing when it took no part or n is 15 or more; any other "$" itself; a backslash
    // makes the next character literal and stands for itself at the very end. `matches`,
    // when given, receives the number of matches replaced.
    QString replaceAll(const QString& subject, QStringView replaceTemplate,
                       qsizetype* matches = nullptr);

    // replaceAll writing into `out`, whose memory is reused where it suffices; false, and
    // `out` untouched, when nothing matches.
    bool replaceAllInto(const QString& subject, QStringView replaceTemplate, QString& out,
                        qsizetype* matches = nullptr);

private:
    void compile();
    bool searchFrom(qsizetype offset);

    QString m_expression;
    bool m_caseInsensitive = false;
    bool m_unicode = false;
    std::unique_ptr<Pcre2Program> m_program;
    int m_groupCount = 0;
    QString m_subject;
    bool m_matched = false;
};
