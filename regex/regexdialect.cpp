/*
 * Translates expressions of the code lists' dialect into PCRE2 patterns, and turns plain text into
 * expressions of that dialect. translateDialect runs a Translator, a recursive-descent parser:
 * alternation() calls sequence(), which calls atom(), which comes back to alternation() for a
 * group. They share one reading position, m_pos, and hand back the translated text with a note
 * whether it can match nothing. Modes other than case are settled here, in what each atom becomes;
 * only case is passed on to PCRE2 as an inline switch. A faulty expression ends in an AppError
 * that gives the position, counted from 1.
 */
#include "regex/regexdialect.h"

#include "text/apperror.h"
#include "text/hexdigit.h"

#include <QList>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Largest repeat count PCRE2 accepts in a quantifier.
constexpr int kMaxRepeat = 65535;

// Sets the dialect treats as one unit. "\s" deliberately lacks VT, which PCRE2's has.
constexpr char16_t kSpaceChars[] = {u'\t', u'\n', u'\f', u'\r', u' '};

constexpr char16_t kCyrSmallA = u'\u0430', kCyrSmallYa = u'\u044F', kCyrSmallYo = u'\u0451';
constexpr char16_t kCyrCapitalA = u'\u0410', kCyrCapitalYa = u'\u042F', kCyrCapitalYo = u'\u0401';

// The modes in force at one place of the expression, with the dialect's defaults. They are passed
// by reference within a group and copied on entering one, which is what ends a change at the
// group's ")".
struct Modes {
    bool caseless = false;  // i
    bool cyrillic = true;   // r
    bool dotAll = true;     // s
    bool greedy = true;     // g
    bool multiLine = false; // m
    bool extended = false;  // x
};

// One translated piece of the pattern and what the quantifier checks need to know of it.
struct Piece {
    QString text;
    bool hasWidth = false; // cannot match the empty string
};

// A quantifier as read, before its bounds are checked. `braces` is kept because quantify() treats
// "{0,1}" more strictly than "?", though both have the same bounds.
struct Quantifier {
    int min = 0;
    int max = -1; // -1: no upper bound
    bool braces = false;
    qsizetype length = 0; // characters of the expression it takes
};

bool isDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Writes every character but ASCII letters, digits and "_" as a hex escape, so that none can be
// read as PCRE2 syntax, inside a class or outside: "." becomes "\x{2e}".
QString literal(char32_t c) {
    if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
        c == u'_')
        return QString(QChar(char16_t(c)));
    return u"\\x{"_s + QString::number(uint(c), 16) + u'}';
}

// Code points, so that in Unicode mode a character beyond the BMP is one class item.
using Range = std::pair<char32_t, char32_t>;

// Serves one expression: m_pos, m_groups and the back-reference fields only move forward, so run()
// is for one call. The parsing methods start at m_pos and leave it after what they took.
class Translator {
public:
    Translator(QStringView source, bool caseInsensitive, bool unicode)
        : m_src(source), m_unicode(unicode) {
        m_start.caseless = caseInsensitive;
    }

    TranslatedPattern run() {
        Modes modes = m_start;
        Piece all = alternation(modes);
        // alternation() stops only at the end or at a ")", and here no group is open that the ")"
        // could close.
        if (m_pos < m_src.size())
            fail(u"unmatched \")\""_s, m_pos);
        // Checked once all groups are counted, because a reference may stand before its group:
        // "\2(a)(b)" passes, "(a)\2" does not.
        if (m_maxBackReference > m_groups)
            fail(u"back-reference to group %1, which does not exist"_s.arg(m_maxBackReference),
                 m_backReferencePos);
        // caseSwitch() writes changes only, so the mode the expression starts in has to be written
        // here.
        QString prefix = m_start.caseless ? u"(?i)"_s : QString();
        return {prefix + all.text, m_groups};
    }

private:
    [[noreturn]] void fail(const QString& fault, qsizetype at) const {
        throw AppError(fault + u" (pos %1)"_s.arg(at + 1));
    }

    bool atEnd() const { return m_pos >= m_src.size(); }
    // Gives 0 past the end, but also for a NUL in the expression; loops that must tell the two
    // apart ask atEnd().
    char16_t peek(qsizetype ahead = 0) const {
        return m_pos + ahead < m_src.size() ? m_src[m_pos + ahead].unicode() : 0;
    }

    // In free-spacing mode white space and "#" comments between atoms are not part of it.
    void skipFreeSpacing(const Modes& modes) {
        if (!modes.extended)
            return;
        while (!atEnd()) {
            const char16_t c = peek();
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v') {
                ++m_pos;
            } else if (c == u'#') {
                // The line break itself is left for the next round, which takes it as white space.
                while (!atEnd() && peek() != u'\n' && peek() != u'\r')
                    ++m_pos;
            } else {
                break;
            }
        }
    }

    bool atComment() const { return m_src.sliced(m_pos).startsWith(u"(?#"); }

    // A "(?#...)" comment; m_pos is at its "(".
    void skipComment() {
        // The first ")" closes the comment, with no nesting and no escapes: "(?#a(b)" is a whole
        // comment.
        const qsizetype open = m_pos;
        while (!atEnd() && peek() != u')')
            ++m_pos;
        if (atEnd())
            fail(u"comment \"(?#\" is not closed"_s, open);
        ++m_pos;
    }

    // What may stand between an atom and its quantifier without being part of either:
    // free spacing and comments.
    void skipIgnored(const Modes& modes) {
        for (;;) {
            skipFreeSpacing(modes);
            if (!atComment())
                return;
            skipComment();
        }
    }

    // The other modes need no switch in the output, since each atom and quantifier is written out
    // according to them.
    static QString caseSwitch(const Modes& from, const Modes& to) {
        if (from.caseless == to.caseless)
            return {};
        return to.caseless ? u"(?i)"_s : u"(?-i)"_s;
    }

    // Alternatives up to the closing ")" of the group or the end. Mode changes last to the
    // end of the group, across later alternatives too.
    Piece alternation(Modes& modes) {
        // Starts true because every alternative must have width: "a|b" has it, while "a|" can
        // match the empty string. PCRE2 also carries an inline case switch into later
        // alternatives, so none is repeated after "|".
        Piece result{{}, true};
        for (;;) {
            Piece branch = sequence(modes);
            result.text += branch.text;
            result.hasWidth = result.hasWidth && branch.hasWidth;
            if (atEnd() || peek() != u'|')
                return result;
            ++m_pos;
            result.text += u'|';
        }
    }

    Piece sequence(Modes& modes) {
        // Starts false, as an empty sequence matches nothing; one atom with width is enough to
        // give it to the whole.
        Piece result{{}, false};
        for (;;) {
            skipFreeSpacing(modes);
            if (atEnd() || peek() == u'|' || peek() == u')')
                break;
            // atom() changes `modes` in place, so the old state is needed to see whether the case
            // mode changed.
            const Modes before = modes;
            std::optional<Piece> atom = this->atom(modes);
            if (!atom) {
                // A mode switch or comment: emit the case switch, nothing to quantify.
                result.text += caseSwitch(before, modes);
                skipIgnored(modes);
                // In "a(?i)*" the "*" is refused here, although an atom stands before the switch.
                // In "a(?#note)*" it still belongs to the "a", because the comment was skipped
                // together with the atom.
                if (quantifierAt(m_pos))
                    fail(u"quantifier follows nothing"_s, m_pos);
                continue;
            }
            skipIgnored(modes);
            if (const std::optional<Quantifier> q = quantifierAt(m_pos))
                atom = quantify(*atom, *q, modes);
            result.text += atom->text;
            result.hasWidth = result.hasWidth || atom->hasWidth;
        }
        return result;
    }

    // Expects m_pos at the quantifier `q` and leaves it after the quantifier, its "?" and what is
    // ignored behind them. The checks come first, so that faults are reported at the quantifier's
    // own position.
    Piece quantify(const Piece& atom, const Quantifier& q, const Modes& modes) {
        const qsizetype quantPos = m_pos;
        // Only "?" may follow such an operand: a count in braces repeats it all the same.
        if (!atom.hasWidth && (q.braces || q.max != 1))
            fail(u"quantifier on an operand that can match nothing"_s, quantPos);
        if (q.braces && q.max >= 0 && q.max < q.min)
            fail(u"quantifier range {%1,%2} is reversed"_s.arg(q.min).arg(q.max), quantPos);
        if (q.min > kMaxRepeat || q.max > kMaxRepeat)
            fail(u"quantifier bound larger than %1"_s.arg(kMaxRepeat), quantPos);
        m_pos += q.length;
        // With "g" off, every quantifier is lazy, and a "?" behind it changes nothing more. The
        // "?" must follow directly: in free-spacing mode "a+ ?" is refused below as a second
        // quantifier, as "a++" is.
        bool lazy = !modes.greedy;
        if (peek() == u'?') {
            lazy = true;
            ++m_pos;
        }
        skipIgnored(modes);
        if (quantifierAt(m_pos))
            fail(u"quantifier follows a quantifier"_s, m_pos);

        // PCRE2 repeats no assertion such as \b; a group around it can be repeated.
        QString text = atom.hasWidth ? atom.text : u"(?:"_s + atom.text + u')';
        if (q.braces) {
            // Equal bounds are written once, so "{3,3}" becomes "{3}"; an open upper bound keeps
            // its comma, as in "{2,}".
            text += u'{' + QString::number(q.min);
            if (q.max != q.min)
                text += u',' + (q.max >= 0 ? QString::number(q.max) : QString());
            text += u'}';
        } else {
            // Without braces only three pairs of bounds occur: 1 and none for "+", 0 and 1 for
            // "?", 0 and none for "*".
            text += q.min == 1 ? u'+' : q.max == 1 ? u'?' : u'*';
        }
        if (lazy)
            text += u'?';
        // A minimum of 0 takes the width away, so in "(a?)+" the group has none and the "+" is
        // refused.
        return {text, atom.hasWidth && q.min > 0};
    }

    // The quantifier starting at `at`, if any; a "{" that opens no valid quantifier is none.
    std::optional<Quantifier> quantifierAt(qsizetype at) const {
        if (at >= m_src.size())
            return std::nullopt;
        // Only looks and does not move m_pos, so callers may use it as a test. The valid forms in
        // braces are "{n}", "{n,}" and "{n,m}"; "{,5}" is none and is read as plain characters.
        switch (m_src[at].unicode()) {
        case u'*':
            return Quantifier{0, -1, false, 1};
        case u'+':
            return Quantifier{1, -1, false, 1};
        case u'?':
            return Quantifier{0, 1, false, 1};
        case u'{':
            break;
        default:
            return std::nullopt;
        }
        qsizetype p = at + 1;
        const auto number = [&](int& value) {
            const qsizetype begin = p;
            qint64 n = 0;
            while (p < m_src.size() && isDigit(m_src[p])) {
                // Stops growing at 65536, one more than PCRE2 accepts: a long row of digits cannot
                // overflow, and quantify() still sees that the bound is too large.
                n = qMin<qint64>(n * 10 + (m_src[p].unicode() - u'0'), qint64(kMaxRepeat) + 1);
                ++p;
            }
            value = int(n);
            return p > begin;
        };
        Quantifier q;
        q.braces = true;
        if (!number(q.min))
            return std::nullopt;
        // Holds for "{n}"; a comma below replaces it with the second number or, where none
        // follows, with no upper bound.
        q.max = q.min;
        if (p < m_src.size() && m_src[p] == u',') {
            ++p;
            if (!number(q.max))
                q.max = -1;
        }
        if (p >= m_src.size() || m_src[p] != u'}')
            return std::nullopt;
        q.length = p + 1 - at;
        return q;
    }

    // The next atom, or nothing for a mode switch or a comment.
    std::optional<Piece> atom(Modes& modes) {
        const qsizetype at = m_pos;
        const char16_t c = peek();
        switch (c) {
        case u'(':
            return group(modes);
        case u'[':
            return characterClass(modes);
        case u'.':
            ++m_pos;
            // The plain "." takes line breaks only under PCRE2_DOTALL, which Pcre2Program sets.
            // With "s" off, both CR and LF are excluded by a class.
            return Piece{modes.dotAll ? u"."_s : u"[^\\n\\r]"_s, true};
        case u'^':
            ++m_pos;
            return modes.multiLine ? lineStart() : textStart();
        case u'$':
            ++m_pos;
            return modes.multiLine ? lineEnd() : textEnd();
        case u'\\':
            return escape();
        case u'*':
        case u'+':
        case u'?':
            // sequence() takes the quantifier behind an atom itself, so one that arrives here
            // stands at the start of an alternative, as in "(*a)" or "a|+".
            fail(u"quantifier follows nothing"_s, at);
        case u'{':
            // Any other "{" is a character like the rest, so "{x}" matches itself.
            if (quantifierAt(at))
                fail(u"quantifier follows nothing"_s, at);
            break;
        default:
            break;
        }
        return Piece{literal(character()), true};
    }

    // The character at m_pos, taken: in Unicode mode a surrogate pair is one character and
    // a lone surrogate, which no valid text holds, is refused.
    char32_t character() {
        const char16_t c = peek();
        ++m_pos;
        // Outside Unicode mode a pair stays two characters: U+1F600 becomes "\x{d83d}\x{de00}",
        // and a quantifier after it repeats only the second half.
        if (!m_unicode || !QChar::isSurrogate(c))
            return c;
        if (QChar::isHighSurrogate(c) && QChar::isLowSurrogate(peek())) {
            const char16_t low = peek();
            ++m_pos;
            return QChar::surrogateToUcs4(c, low);
        }
        fail(u"lone surrogate in a Unicode expression"_s, m_pos - 1);
    }

    // Applies to characters written as escapes the rule character() applies to those written as
    // they are: "\x{D800}" is refused in Unicode mode.
    char32_t checkedEscape(char32_t c, qsizetype backslash) const {
        if (m_unicode && c >= 0xD800 && c <= 0xDFFF)
            fail(u"lone surrogate in a Unicode expression"_s, backslash);
        return c;
    }

    static Piece textStart() { return {u"(?<![\\s\\S])"_s, false}; }
    // Holds only at the very end, whereas PCRE2's own "$" and "\Z" also match before a final line
    // break.
    static Piece textEnd() { return {u"(?![\\s\\S])"_s, false}; }
    // At a line start or end, but never between the CR and the LF of one line break.
    static Piece lineStart() { return {u"(?:(?<![\\s\\S])|(?<=\\n)|(?<=\\r)(?!\\n))"_s, false}; }
    // In "a", CR, LF, "b" the line end matches at 1, before the CR, and not at 2; the line start
    // matches at 3, after the LF, and not at 2.
    static Piece lineEnd() { return {u"(?:(?![\\s\\S])|(?=\\r)|(?<!\\r)(?=\\n))"_s, false}; }

    std::optional<Piece> group(Modes& modes) {
        const qsizetype open = m_pos;
        // Must come before the test for "?", since a comment also begins with "(?" and would be
        // read as modifiers.
        if (atComment()) {
            skipComment();
            return std::nullopt;
        }
        ++m_pos;
        if (peek() == u'?') {
            ++m_pos;
            modifiers(modes, open);
            return std::nullopt;
        }
        // Counted at the "(", before the body is read, so that an outer group has a lower number
        // than those inside it, as in PCRE2. As each nested group passes here, the limit also
        // bounds the depth of the recursion.
        if (++m_groups > kMaxGroups)
            fail(u"more than %1 groups"_s.arg(kMaxGroups), open);
        // Changes made inside the group go to the copy and end with it; PCRE2 likewise drops an
        // inline case switch at the group's ")".
        Modes inner = modes;
        Piece body = alternation(inner);
        if (atEnd())
            fail(u"missing \")\""_s, open);
        ++m_pos;
        return Piece{u'(' + body.text + u')', body.hasWidth};
    }

    // Sets the caller's modes directly, so they hold for the rest of the enclosing group. Letters
    // after a "-" are switched off: "(?i-s)" sets "i" and clears "s". A second "-", or no letter
    // at all, is refused.
    void modifiers(Modes& modes, qsizetype open) {
        if (peek() == u':')
            fail(u"non-capturing groups \"(?:\" are not supported"_s, open);
        bool on = true;
        bool any = false;
        while (!atEnd() && peek() != u')') {
            const char16_t c = peek();
            bool* flag = nullptr;
            switch (c) {
            case u'-':
                if (!on)
                    fail(u"bad modifier \"-\""_s, m_pos);
                on = false;
                ++m_pos;
                continue;
            case u'i':
                flag = &modes.caseless;
                break;
            case u'r':
                flag = &modes.cyrillic;
                break;
            case u's':
                flag = &modes.dotAll;
                break;
            case u'g':
                flag = &modes.greedy;
                break;
            case u'm':
                flag = &modes.multiLine;
                break;
            case u'x':
                flag = &modes.extended;
                break;
            default:
                fail(u"unknown modifier or group kind \"%1\""_s.arg(QChar(c)), m_pos);
            }
            *flag = on;
            any = true;
            ++m_pos;
        }
        if (atEnd())
            fail(u"missing \")\""_s, open);
        if (!any)
            fail(u"modifier group without modifiers"_s, open);
        ++m_pos;
    }

    // \xHH or \x{H..HHHH}; m_pos is after the "x".
    char16_t hexEscape(qsizetype backslash) {
        qsizetype digits = 0;
        uint value = 0;
        if (peek() == u'{') {
            ++m_pos;
            // Reads up to five digits although four are allowed, so that the check below sees one
            // too many and refuses "\x{00041}".
            while (!atEnd() && hexDigitValue(m_src[m_pos].unicode()) >= 0 && digits < 5) {
                value = value * 16 + uint(hexDigitValue(m_src[m_pos].unicode()));
                ++digits;
                ++m_pos;
            }
            if (digits == 0 || digits > 4 || peek() != u'}')
                fail(u"\"\\x{\" needs one to four hex digits and \"}\""_s, backslash);
            ++m_pos;
            return char16_t(value);
        }
        // Takes two digits at most: "\x412" is "A" followed by the character "2".
        while (digits < 2 && !atEnd() && hexDigitValue(m_src[m_pos].unicode()) >= 0) {
            value = value * 16 + uint(hexDigitValue(m_src[m_pos].unicode()));
            ++digits;
            ++m_pos;
        }
        if (digits != 2)
            fail(u"\"\\x\" needs two hex digits"_s, backslash);
        return char16_t(value);
    }

    // The character a single-character escape stands for; m_pos is after the escaped letter.
    char16_t escapedChar(char16_t c, qsizetype backslash) {
        switch (c) {
        case u't':
            return u'\t';
        case u'n':
            return u'\n';
        case u'r':
            return u'\r';
        case u'f':
            return u'\f';
        case u'a':
            return u'\a';
        case u'e':
            return u'\x1B';
        case u'x':
            return hexEscape(backslash);
        default:
            // An escape without a meaning of its own stands for the character itself, so "\." is a
            // full stop.
            return c;
        }
    }

    Piece escape() {
        const qsizetype backslash = m_pos++;
        if (atEnd())
            fail(u"backslash at the end of the expression"_s, backslash);
        const char16_t c = peek();
        ++m_pos;
        switch (c) {
        case u'd':
            return {u"\\d"_s, true};
        case u'D':
            return {u"\\D"_s, true};
        case u'w':
            return {u"\\w"_s, true};
        case u'W':
            return {u"\\W"_s, true};
        case u's':
            return {m_unicode ? u"\\s"_s : u"[\\t\\n\\f\\r ]"_s, true};
        case u'S':
            return {m_unicode ? u"\\S"_s : u"[^\\t\\n\\f\\r ]"_s, true};
        case u'b':
            return {u"\\b"_s, false};
        case u'B':
            return {u"\\B"_s, false};
        case u'A':
            return textStart();
        case u'Z':
            return textEnd();
        default:
            break;
        }
        if (c >= u'1' && c <= u'9') {
            const int group = c - u'0';
            // Keeps the highest group number and the first place that names it, which run() needs
            // for its message. Only one digit is read: "\12" is group 1 followed by "2".
            if (group > m_maxBackReference) {
                m_maxBackReference = group;
                m_backReferencePos = backslash;
            }
            // \g{N}: PCRE2 would read "\1" followed by a digit as a larger number.
            return {u"\\g{"_s + QChar(c) + u'}', true};
        }
        if (m_unicode && QChar::isHighSurrogate(c) && QChar::isLowSurrogate(peek())) {
            // Steps back to the high surrogate, so that character() takes the pair as one code
            // point.
            --m_pos;
            return {literal(character()), true};
        }
        return {literal(checkedEscape(escapedChar(c, backslash), backslash)), true};
    }

    // One item of a class: a single character, or a set when `set` receives ranges (or, in
    // Unicode mode, `properties` PCRE2's escape for the set).
    char32_t classItem(QList<Range>& set, QString& properties, bool& isSet) {
        isSet = false;
        const qsizetype at = m_pos;
        // Free spacing is not skipped in a class: a blank or "#" there is a character even in mode
        // "x".
        if (peek() != u'\\')
            return character();
        ++m_pos;
        if (atEnd())
            fail(u"backslash at the end of the expression"_s, at);
        const char16_t e = peek();
        switch (e) {
        case u'd':
        case u'w':
        case u's':
            ++m_pos;
            isSet = true;
            if (m_unicode) {
                // In Unicode mode these sets are not spelled out as ranges; PCRE2's escape is kept
                // and characterClass() writes it at the end of the class.
                properties += u'\\' + QChar(e);
            } else if (e == u'd') {
                set.append({u'0', u'9'});
            } else if (e == u'w') {
                set.append({{u'0', u'9'}, {u'A', u'Z'}, {u'a', u'z'}, {u'_', u'_'}});
            } else {
                for (char16_t s : kSpaceChars)
                    set.append({s, s});
            }
            return 0;
        default:
            if (m_unicode && QChar::isSurrogate(e))
                return character();
            ++m_pos;
            // Outside a class "\1" and "\b" have meanings of their own; here they are the plain
            // characters "1" and "b".
            return checkedEscape(escapedChar(e, at), at);
        }
    }

    Piece characterClass(const Modes& modes) {
        const qsizetype open = m_pos++;
        bool negated = false;
        if (peek() == u'^') {
            negated = true;
            ++m_pos;
        }
        QList<Range> ranges;
        QString properties;
        bool first = true;
        for (;;) {
            if (atEnd())
                fail(u"missing \"]\""_s, open);
            // A "]" in first place, also after "^", is a character: "[]a]" holds "]" and "a".
            if (peek() == u']' && !first)
                break;
            first = false;
            const qsizetype itemPos = m_pos;
            bool isSet = false;
            const char32_t low = classItem(ranges, properties, isSet);
            if (isSet)
                continue;
            // The "-" makes a range only when something other than the closing "]" follows; in
            // "[a-]" it is a character.
            if (peek() == u'-' && m_pos + 1 < m_src.size() && m_src[m_pos + 1] != u']') {
                const qsizetype dash = m_pos++;
                QList<Range> highSet;
                bool highIsSet = false;
                const char32_t high = classItem(highSet, properties, highIsSet);
                if (highIsSet) {
                    // "a-\d": no range, the "-" is a character of its own.
                    ranges.append({{low, low}, {u'-', u'-'}});
                    // In Unicode mode highSet is empty here, as classItem() has already added the
                    // escape to `properties`.
                    ranges.append(highSet);
                    continue;
                }
                addRange(ranges, low, high, modes, itemPos, dash);
                continue;
            }
            ranges.append({low, low});
        }
        ++m_pos;
        QString text = negated ? u"[^"_s : u"["_s;
        // literal() escapes a "^", "-" or "]" that is meant as a character, so the only bare "-"
        // written is that of a range: "[a-c.]" becomes "[a-c\x{2e}]".
        for (const auto& [low, high] : ranges) {
            text += literal(low);
            if (high != low)
                text += u'-' + literal(high);
        }
        text += properties + u']';
        return {text, true};
    }

    // Adds the range, widened with Ё or ё when its ends are exactly those of a Russian alphabet
    // and "r" is on. A part such as "а-е" is added as it stands.
    void addRange(QList<Range>& ranges, char32_t low, char32_t high, const Modes& modes,
                  qsizetype itemPos, qsizetype dash) {
        if (modes.cyrillic) {
            // The Russian alphabets are not contiguous: Ё and ё stand apart.
            if (low == kCyrSmallA && high == kCyrCapitalYa) {
                ranges.append({{kCyrCapitalA, kCyrSmallYa},
                               {kCyrCapitalYo, kCyrCapitalYo},
                               {kCyrSmallYo, kCyrSmallYo}});
                return;
            }
            if (low == kCyrSmallA && high == kCyrSmallYa)
                ranges.append({kCyrSmallYo, kCyrSmallYo});
            if (low == kCyrCapitalA && high == kCyrCapitalYa)
                ranges.append({kCyrCapitalYo, kCyrCapitalYo});
        }
        // m_pos is already after the upper end, so the message quotes the range as written, such
        // as "z-a", and gives the position of its "-".
        if (high < low)
            fail(u"class range \"%1\" is reversed"_s.arg(m_src.sliced(itemPos, m_pos - itemPos)),
                 dash);
        ranges.append({low, high});
    }

    // Only a view: the expression must outlive the Translator.
    QStringView m_src;
    bool m_unicode = false;
    qsizetype m_pos = 0;
    // The modes at the start of the expression; run() works on a copy, so that this still tells
    // which prefix is needed.
    Modes m_start;
    int m_groups = 0;
    int m_maxBackReference = 0;
    qsizetype m_backReferencePos = 0;
};

} // namespace

// `caseInsensitive` sets only the mode at the start; a "(?-i)" in the expression still switches it
// off from there on.
TranslatedPattern translateDialect(QStringView expression, bool caseInsensitive, bool unicode) {
    return Translator(expression, caseInsensitive, unicode).run();
}

// Puts a backslash before syntax characters alone, since before a letter it could make an escape
// such as "\d": "a.b" becomes "a\.b". Blanks and "#" stay bare, so the result must not be read in
// mode "x".
QString literalExpression(QStringView text) {
    constexpr QStringView kSyntax = u"\\^$.|?*+()[]{}";
    QString expression;
    expression.reserve(text.size());
    for (const QChar c : text) {
        if (kSyntax.contains(c))
            expression += u'\\';
        expression += c;
    }
    return expression;
}

// Group 1 is the shortest text between the two marks: "<b>" and "</b>" give "<b>(.*?)</b>". It may
// run over line breaks, as "s" is on by default.
QString literalPairExpression(QStringView begin, QStringView end) {
    return literalExpression(begin) + u"(.*?)"_s + literalExpression(end);
}
