#include "regex/regexdialect.h"
#include "regex/regexengine.h"
#include "regex/regexreplace.h"
#include "tests/testutil.h"
#include "text/apperror.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Overflowing the program's 64 MB JIT stack takes millions of characters and a slow,
// memory-hungry interpreter search; a test thread caps its own JIT stack instead.
thread_local PCRE2_SIZE t_jitStackCap = 0; // 0: as the program asks
thread_local int t_jitStacksMade = 0;

} // namespace

// Stands in for PCRE2's function (this definition wins over the shared library's) so that
// every JIT stack the program makes honours the cap of the thread that makes it.
pcre2_jit_stack* pcre2_jit_stack_create(PCRE2_SIZE startSize, PCRE2_SIZE maxSize,
                                        pcre2_general_context* context) {
    using Create = pcre2_jit_stack* (*)(PCRE2_SIZE, PCRE2_SIZE, pcre2_general_context*);
    static const auto pcre2Create =
        reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pcre2_jit_stack_create_16"));
    ++t_jitStacksMade;
    if (t_jitStackCap != 0)
        maxSize = qMin(maxSize, t_jitStackCap);
    return pcre2Create(qMin(startSize, maxSize), maxSize, context);
}

namespace {

// Every match of `expression` in `subject` as "pos:len" words, or "!" and the error text.
QString matches(const QString& expression, const QString& subject, bool caseInsensitive,
                bool unicode = false) {
    RegexEngine engine;
    engine.setExpression(expression);
    engine.setCaseInsensitive(caseInsensitive);
    engine.setUnicode(unicode);
    QStringList found;
    try {
        for (bool ok = engine.exec(subject); ok; ok = engine.execNext())
            found.append(u"%1:%2"_s.arg(engine.matchPos()).arg(engine.matchLen()));
    } catch (const AppError& error) {
        return u"!"_s + error.message();
    }
    return found.join(u' ');
}

struct MatchCase {
    const char* name;
    QString expression;
    QString subject;
    bool caseInsensitive;
    QString expected;
    bool unicode = false;
};

void PrintTo(const MatchCase& c, std::ostream* out) {
    *out << c.name;
}

class DialectMatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(DialectMatchTest, FindsExactlyTheseMatches) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(matches(c.expression, c.subject, c.caseInsensitive, c.unicode), c.expected);
}

const bool CI = true;
const bool CS = false;

INSTANTIATE_TEST_SUITE_P(
    Constructs, DialectMatchTest,
    testing::Values(
        MatchCase{"literal", u"ab"_s, u"xabyab"_s, CS, u"2:2 5:2"_s},
        MatchCase{"caseSensitiveByDefault", u"good"_s, u"Good good"_s, CS, u"6:4"_s},
        MatchCase{"caseInsensitive", u"good"_s, u"Good GOOD good"_s, CI, u"1:4 6:4 11:4"_s},
        MatchCase{"caseFoldsOnlyAscii", u"é"_s, u"É é"_s, CI, u"3:1"_s},
        MatchCase{"caseFoldsNoCyrillic", u"ж"_s, u"Ж"_s, CI, QString()},
        MatchCase{"caseInsensitiveClass", u"[a-c]+"_s, u"xABCx"_s, CI, u"2:3"_s},
        MatchCase{"caseInsensitiveBackReference", u"(a)\\1"_s, u"aA"_s, CI, u"1:2"_s},
        MatchCase{"dotMatchesLineBreaks", u"a.+b"_s, u"a\r\nb"_s, CS, u"1:4"_s},
        MatchCase{"dotOneUnit", u"."_s, u"\U0001F600"_s, CS, u"1:1 2:1"_s},
        MatchCase{"greedy", u"<A>(.*)</A>"_s, u"<A>x</A><A>y</A>"_s, CS, u"1:16"_s},
        MatchCase{"lazy", u"<A>(.*?)</A>"_s, u"<A>x</A><a>y</a>"_s, CI, u"1:8 9:8"_s},
        MatchCase{"lazyPlusAndOptional", u"a+?b??"_s, u"aab"_s, CS, u"1:1 2:1"_s},
        MatchCase{"emptyMatchesStepOn", u"x*"_s, u"ab"_s, CS, u"1:0 2:0 3:0"_s},
        MatchCase{"emptyMatchAfterLastMatch", u"a*"_s, u"baa"_s, CS, u"1:0 2:2 4:0"_s},
        MatchCase{"emptySubject", u"x*"_s, QString(), CS, u"1:0"_s},
        MatchCase{"lookBehindOnNullSubject", u"(?m)^a|$^"_s, QString(), CS, u"1:0"_s},
        MatchCase{"optionalEmptyGroup", u"(a*)?"_s, u"b"_s, CS, u"1:0 2:0"_s},
        MatchCase{"emptyAlternative", u"a|"_s, u"ba"_s, CS, u"1:0 2:1 3:0"_s},
        MatchCase{"alternation", u"cat|dog"_s, u"dog cat"_s, CS, u"1:3 5:3"_s},
        MatchCase{"caretOnlyAtTextStart", u"^a"_s, u"aaa"_s, CS, u"1:1"_s},
        MatchCase{"backslashAOnlyAtTextStart", u"\\Aa"_s, u"a\na"_s, CS, u"1:1"_s},
        MatchCase{"dollarOnlyAtVeryEnd", u"a$"_s, u"aa\r\n"_s, CS, QString()},
        MatchCase{"dollarAtEnd", u"a$"_s, u"a\naa"_s, CS, u"4:1"_s},
        MatchCase{"backslashZOnlyAtVeryEnd", u"a\\Z"_s, u"a\n"_s, CS, QString()},
        MatchCase{"multiLineCaret", u"(?m)^a"_s, u"a\r\na\ra\na"_s, CS, u"1:1 4:1 6:1 8:1"_s},
        MatchCase{"multiLineDollar", u"(?m)a$"_s, u"a\r\na"_s, CS, u"1:1 4:1"_s},
        MatchCase{"wordBoundary", u"\\bgood\\b"_s, u"good goods good_good"_s, CS, u"1:4"_s},
        MatchCase{"wordBoundaryNonAscii", u"\\bgood\\b"_s, u"ágoodé"_s, CS, u"2:4"_s},
        MatchCase{"notWordBoundary", u"\\Bo"_s, u"oo"_s, CS, u"2:1"_s},
        MatchCase{"wordCharsAscii", u"\\w+"_s, u"aé_1ж"_s, CS, u"1:1 3:2"_s},
        MatchCase{"nonWordChars", u"\\W+"_s, u"aé ж_"_s, CS, u"2:3"_s},
        MatchCase{"digitsAscii", u"\\d+"_s, u"\u06612"_s, CS, u"2:1"_s},
        MatchCase{"spaceExcludesVt", u"\\s+"_s, u"a\u000B\t\n\r\f b"_s, CS, u"3:5"_s},
        MatchCase{"nonSpaceIncludesVt", u"\\S+"_s, u"a\u000Bb c"_s, CS, u"1:3 5:1"_s},
        MatchCase{"spaceInClass", u"[\\s]"_s, u"\u000B\u00A0 "_s, CS, u"3:1"_s},
        MatchCase{"spaceInClassTakesFfNotVt", u"[\\s]+"_s, u"a\u000B\t\n\r\f b"_s, CS, u"3:5"_s},
        MatchCase{"negatedSpaceClassTakesVt", u"[^\\s]+"_s, u"a\u000Bb\fc d"_s, CS,
                  u"1:3 5:1 7:1"_s},
        MatchCase{"controlEscapes", u"\\t\\n\\r\\f\\a\\e"_s, u"\t\n\r\f\a\u001B"_s, CS, u"1:6"_s},
        MatchCase{"hexEscapes", u"\\x41\\x{263A}\\x{9}"_s, u"A\u263A\t"_s, CS, u"1:3"_s},
        MatchCase{"otherEscapesAreLiteral", u"\\.\\*\\q\\0"_s, u"a.*q0"_s, CS, u"2:4"_s},
        MatchCase{"exactCount", u"a{2}"_s, u"aaaaa"_s, CS, u"1:2 3:2"_s},
        MatchCase{"atLeast", u"a{2,}"_s, u"aaaaa"_s, CS, u"1:5"_s},
        MatchCase{"range", u"a{2,3}"_s, u"aaaa"_s, CS, u"1:3"_s},
        MatchCase{"lazyRange", u"a{1,2}?"_s, u"aaa"_s, CS, u"1:1 2:1 3:1"_s},
        MatchCase{"braceWithoutQuantifierIsLiteral", u"a{,2}x{a}{"_s, u"a{,2}x{a}{"_s, CS,
                  u"1:10"_s},
        MatchCase{"closingBracketsAreLiteral", u"a]}"_s, u"a]}"_s, CS, u"1:3"_s},
        MatchCase{"negatedClass", u"[^a-c]+"_s, u"abxyzc"_s, CS, u"3:3"_s},
        MatchCase{"bracketFirstInClass", u"[]a]+"_s, u"a]b"_s, CS, u"1:2"_s},
        MatchCase{"dashAtClassEnd", u"[a-]+"_s, u"a-b"_s, CS, u"1:2"_s},
        MatchCase{"dashAfterSetIsLiteral", u"[\\d-z]+"_s, u"5-zy"_s, CS, u"1:3"_s},
        MatchCase{"otherClassEscapesAreCharacters", u"[\\D\\]\\x41-\\x43]+"_s, u"5D]ABCD"_s, CS,
                  u"2:6"_s},
        MatchCase{"cyrillicSmallTakesYo", u"[а-я]+"_s, u"ёжик"_s, CS, u"1:4"_s},
        MatchCase{"cyrillicCapitalTakesYo", u"[А-Я]+"_s, u"ЁЖ"_s, CS, u"1:2"_s},
        MatchCase{"cyrillicBothAlphabets", u"[а-Я]+"_s, u"ЁжЖё"_s, CS, u"1:4"_s},
        MatchCase{"cyrillicRuleOff", u"(?-r)[а-я]+"_s, u"ёж"_s, CS, u"2:1"_s},
        MatchCase{"backReference", u"(a+)b\\1"_s, u"aabaa"_s, CS, u"1:5"_s},
        MatchCase{"backReferenceThenDigit", u"(a)\\10"_s, u"aa0"_s, CS, u"1:3"_s},
        MatchCase{"inlineCaseOn", u"a(?i)b"_s, u"aB AB ab"_s, CS, u"1:2 7:2"_s},
        MatchCase{"inlineCaseEndsWithGroup", u"((?i)a)b"_s, u"Ab AB"_s, CS, u"1:2"_s},
        MatchCase{"inlineCaseOff", u"(?-i)a"_s, u"Aa"_s, CI, u"2:1"_s},
        MatchCase{"modeCarriesIntoLaterAlternative", u"(x(?i)a|b)"_s, u"B"_s, CS, u"1:1"_s},
        MatchCase{"inlineDotAllOff", u"(?-s)a.b"_s, u"a\nb axb"_s, CS, u"5:3"_s},
        MatchCase{"inlineGreedyOff", u"(?-g)a+"_s, u"aaa"_s, CS, u"1:1 2:1 3:1"_s},
        MatchCase{"freeSpacing", u"(?x) a b # note\n c"_s, u"abc"_s, CS, u"1:3"_s},
        MatchCase{"freeSpacingEscapedSpace", u"(?x)a\\ b"_s, u"a b"_s, CS, u"1:3"_s},
        MatchCase{"comment", u"(?#note)a"_s, u"ba"_s, CS, u"2:1"_s},
        MatchCase{"commentBeforeQuantifier", u"a(?#c)*"_s, u"aaa"_s, CS, u"1:3 4:0"_s},
        MatchCase{"fourteenGroups", u"(a)(a)(a)(a)(a)(a)(a)(a)(a)(a)(a)(a)(a)(a)"_s,
                  u"aaaaaaaaaaaaaa"_s, CS, u"1:14"_s},
        MatchCase{"emptyExpression", QString(), u"ab"_s, CS, u"1:0 2:0 3:0"_s},
        MatchCase{"surrogatesAreUnits", u"\\x{D83D}"_s, u"\U0001F600"_s, CS, u"1:1"_s}),
    CaseName());

const bool U = true;
const QString kLoneSurrogate = QString(QChar(0xD800)) + u"a"_s;

// The same expressions in Unicode mode: every script's case, letters, digits and spaces.
INSTANTIATE_TEST_SUITE_P(
    Unicode, DialectMatchTest,
    testing::Values(
        MatchCase{"caseFoldsUmlaut", u"über"_s, u"Über über ÜBER"_s, CI, u"1:4 6:4 11:4"_s, U},
        MatchCase{"caseFoldsCyrillic", u"переезд"_s, u"ПЕРЕЕЗД"_s, CI, u"1:7"_s, U},
        MatchCase{"caseFoldsInClassRange", u"[ä-ö]rger"_s, u"Ärger"_s, CI, u"1:5"_s, U},
        MatchCase{"caseSensitiveStaysExact", u"über"_s, u"Über"_s, CS, QString(), U},
        MatchCase{"wordBoundaryCyrillic", u"\\bмама\\b"_s, u"мама мамами"_s, CS, u"1:4"_s, U},
        MatchCase{"wordCharsAllScripts", u"\\w+"_s, u"aé_1ж!"_s, CS, u"1:5"_s, U},
        MatchCase{"nonWordCharsAllScripts", u"\\W+"_s, u"aé ж_"_s, CS, u"3:1"_s, U},
        MatchCase{"digitsAllScripts", u"\\d+"_s, u"\u06612"_s, CS, u"1:2"_s, U},
        MatchCase{"spacesAllScripts", u"\\s+"_s, u"a\u00A0\u2029\u000Bb"_s, CS, u"2:3"_s, U},
        MatchCase{"setsInClass", u"[\\w\\s]+"_s, u"жа б!"_s, CS, u"1:4"_s, U},
        MatchCase{"setsInNegatedClass", u"[^\\w\\d]+"_s, u"ж—ё"_s, CS, u"2:1"_s, U},
        MatchCase{"dotOneCharacter", u"."_s, u"\U0001F600"_s, CS, u"1:2"_s, U},
        MatchCase{"astralLiteralQuantified", u"\U0001F600+"_s, u"\U0001F600\U0001F600x"_s, CS,
                  u"1:4"_s, U},
        MatchCase{"astralInClass", u"[\U0001F600a]+"_s, u"a\U0001F600b"_s, CS, u"1:3"_s, U},
        MatchCase{"emptyMatchesStepOverPairs", u"x*"_s, u"\U0001F600"_s, CS, u"1:0 3:0"_s, U},
        MatchCase{"loneSurrogateInTextMatchesNothing", u"."_s, kLoneSurrogate, CS, u"2:1"_s, U},
        MatchCase{"cyrillicSmallStillTakesYo", u"[а-я]+"_s, u"ёжик"_s, CS, u"1:4"_s, U},
        MatchCase{"asciiAsBefore", u"<A>(.*?)</A>"_s, u"<A>x</A><a>y</a>"_s, CI, u"1:8 9:8"_s, U},
        MatchCase{"loneSurrogateEscapeRefused", u"a\\x{D83D}"_s, u"a"_s, CS,
                  u"!lone surrogate in a Unicode expression (pos 2)"_s, U},
        MatchCase{"loneSurrogateRefused", u"a"_s + QChar(0xDC00), u"a"_s, CS,
                  u"!lone surrogate in a Unicode expression (pos 2)"_s, U}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Rejected, DialectMatchTest,
    testing::Values(
        MatchCase{"nonCapturingGroup", u"(?:a)"_s, u"a"_s, CS,
                  u"!non-capturing groups \"(?:\" are not supported (pos 1)"_s},
        MatchCase{"quantifierFirst", u"*a"_s, u"a"_s, CS, u"!quantifier follows nothing (pos 1)"_s},
        MatchCase{"quantifierAfterBar", u"a|+"_s, u"a"_s, CS,
                  u"!quantifier follows nothing (pos 3)"_s},
        MatchCase{"quantifierAfterParen", u"(?a)"_s, u"a"_s, CS,
                  u"!unknown modifier or group kind \"a\" (pos 3)"_s},
        MatchCase{"braceQuantifierFirst", u"{2}"_s, u"a"_s, CS,
                  u"!quantifier follows nothing (pos 1)"_s},
        MatchCase{"quantifierAfterModifier", u"(?i)*"_s, u"a"_s, CS,
                  u"!quantifier follows nothing (pos 5)"_s},
        MatchCase{"doubleStar", u"a**"_s, u"a"_s, CS,
                  u"!quantifier follows a quantifier (pos 3)"_s},
        MatchCase{"doubleBraces", u"a{2}{3}"_s, u"a"_s, CS,
                  u"!quantifier follows a quantifier (pos 5)"_s},
        MatchCase{"lazyThenQuestion", u"a*??"_s, u"a"_s, CS,
                  u"!quantifier follows a quantifier (pos 4)"_s},
        MatchCase{"starOnEmptyGroup", u"(a*)*"_s, u"a"_s, CS,
                  u"!quantifier on an operand that can match nothing (pos 5)"_s},
        MatchCase{"plusOnEmptyAlternative", u"(a|)+"_s, u"a"_s, CS,
                  u"!quantifier on an operand that can match nothing (pos 5)"_s},
        MatchCase{"braceOnAnchor", u"^{1,2}"_s, u"a"_s, CS,
                  u"!quantifier on an operand that can match nothing (pos 2)"_s},
        MatchCase{"starOnBoundary", u"\\b*"_s, u"a"_s, CS,
                  u"!quantifier on an operand that can match nothing (pos 3)"_s},
        MatchCase{"braceOfOneOnBoundary", u"\\b{1}"_s, u"a"_s, CS,
                  u"!quantifier on an operand that can match nothing (pos 3)"_s},
        MatchCase{"optionalBraceOnEmptyGroup", u"(a*){0,1}"_s, u"a"_s, CS,
                  u"!quantifier on an operand that can match nothing (pos 5)"_s},
        MatchCase{"quantifierAfterLeadingComment", u"(?#c)*a"_s, u"a"_s, CS,
                  u"!quantifier follows nothing (pos 6)"_s},
        MatchCase{"reversedQuantifier", u"a{3,2}"_s, u"a"_s, CS,
                  u"!quantifier range {3,2} is reversed (pos 2)"_s},
        MatchCase{"hugeQuantifier", u"a{70000}"_s, u"a"_s, CS,
                  u"!quantifier bound larger than 65535 (pos 2)"_s},
        MatchCase{"unclosedGroup", u"x(a"_s, u"a"_s, CS, u"!missing \")\" (pos 2)"_s},
        MatchCase{"unmatchedParen", u"a)"_s, u"a"_s, CS, u"!unmatched \")\" (pos 2)"_s},
        MatchCase{"unclosedClass", u"[ab"_s, u"a"_s, CS, u"!missing \"]\" (pos 1)"_s},
        MatchCase{"reversedRange", u"[z-a]"_s, u"a"_s, CS,
                  u"!class range \"z-a\" is reversed (pos 3)"_s},
        MatchCase{"trailingBackslash", u"abc\\"_s, u"a"_s, CS,
                  u"!backslash at the end of the expression (pos 4)"_s},
        MatchCase{"shortHex", u"\\x4"_s, u"a"_s, CS, u"!\"\\x\" needs two hex digits (pos 1)"_s},
        MatchCase{"longBraceHex", u"a\\x{12345}"_s, u"a"_s, CS,
                  u"!\"\\x{\" needs one to four hex digits and \"}\" (pos 2)"_s},
        MatchCase{"emptyBraceHex", u"\\x{}"_s, u"a"_s, CS,
                  u"!\"\\x{\" needs one to four hex digits and \"}\" (pos 1)"_s},
        MatchCase{"fifteenGroups", u"(a)(a)(a)(a)(a)(a)(a)(a)(a)(a)(a)(a)(a)(a)(a)"_s, u"a"_s, CS,
                  u"!more than 14 groups (pos 43)"_s},
        MatchCase{"missingGroupReference", u"(a)\\2"_s, u"a"_s, CS,
                  u"!back-reference to group 2, which does not exist (pos 4)"_s},
        MatchCase{"lookahead", u"(?=a)"_s, u"a"_s, CS,
                  u"!unknown modifier or group kind \"=\" (pos 3)"_s},
        MatchCase{"unclosedComment", u"(?#abc"_s, u"a"_s, CS,
                  u"!comment \"(?#\" is not closed (pos 1)"_s},
        MatchCase{"emptyModifiers", u"(?)"_s, u"a"_s, CS,
                  u"!modifier group without modifiers (pos 1)"_s},
        MatchCase{"unclosedModifiers", u"(?i"_s, u"a"_s, CS, u"!missing \")\" (pos 1)"_s}),
    CaseName());

TEST(RegexEngine, MalformedExpressionFailsAtTheFirstSearchNotAtSetting) {
    RegexEngine engine;
    EXPECT_NO_THROW(engine.setExpression(u"(a"_s));
    EXPECT_THROW(engine.exec(u"a"_s), AppError);
    EXPECT_EQ(engine.matchPos(), -1);
    engine.setExpression(u"a"_s);
    EXPECT_TRUE(engine.exec(u"a"_s));
}

TEST(RegexEngine, GroupsReportPositionsOrMinusOne) {
    RegexEngine engine;
    engine.setExpression(u"(a)|(b)(c)?"_s);
    ASSERT_TRUE(engine.exec(u"xb"_s));
    EXPECT_EQ(engine.groupCount(), 3);
    EXPECT_EQ(engine.matchPos(0), 2);
    EXPECT_EQ(engine.matchPos(1), -1);
    EXPECT_EQ(engine.matchLen(1), -1);
    EXPECT_EQ(engine.matchPos(2), 2);
    EXPECT_EQ(engine.matchLen(2), 1);
    EXPECT_EQ(engine.match(2), u"b"_s);
    EXPECT_EQ(engine.matchPos(3), -1);
    EXPECT_EQ(engine.matchPos(9), -1);
    EXPECT_FALSE(engine.execNext());
    EXPECT_EQ(engine.matchPos(0), -1);
}

TEST(RegexEngine, BoundaryLooksBeforeTheSearchStart) {
    // After "ab" matched, the next search starts at "c": \b must see the "b" before it.
    EXPECT_EQ(matches(u"ab|\\bc"_s, u"abc c"_s, CS), u"1:2 5:1"_s);
    // "^" never matches at a later search start.
    EXPECT_EQ(matches(u"a|^b"_s, u"ab"_s, CS), u"1:1"_s);
}

TEST(RegexEngine, RunawayBacktrackingIsAnErrorNotAHang) {
    RegexEngine engine;
    engine.setExpression(u"(\\w+\\s?)+$"_s);
    EXPECT_THROW(engine.exec(QString(40, u'a') + u'!'), AppError);
}

TEST(RegexEngine, LongLazySegmentStillMatches) {
    // A segment of two million characters needs far more than PCRE2's default JIT stack.
    const QString text = u"<A>"_s + QString(2'000'000, u'x') + u"\r\n</A>"_s;
    RegexEngine engine;
    engine.setExpression(u"<A>((.|\\n)*?)</A>"_s);
    ASSERT_TRUE(engine.exec(text));
    EXPECT_EQ(engine.matchLen(), text.size());
}

TEST(RegexEngine, JitStackOverflowIsSearchedAgainByTheInterpreter) {
    uint32_t hasJit = 0;
    pcre2_config(PCRE2_CONFIG_JIT, &hasJit);
    if (!hasJit)
        GTEST_SKIP() << "PCRE2 without JIT";
    // The lazy group takes about 32 bytes of JIT stack per character: 10,000 overflow 32 KB.
    constexpr PCRE2_SIZE kCap = 32 * 1024;
    const QString segment = u"<A>"_s + QString(10'000, u'x') + u"\r\n</A>"_s;
    const QString text = u"ab "_s + segment + u" "_s + segment;
    const QString expression = u"<A>((.|\\n)*?)</A>"_s;

    // The case must really overflow the capped JIT stack.
    int error = 0;
    PCRE2_SIZE errorAt = 0;
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.utf16()),
                      PCRE2_SIZE(expression.size()), PCRE2_DOTALL, &error, &errorAt, nullptr);
    ASSERT_NE(code, nullptr);
    ASSERT_EQ(pcre2_jit_compile(code, PCRE2_JIT_COMPLETE), 0);
    pcre2_jit_stack* stack = pcre2_jit_stack_create(kCap, kCap, nullptr);
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    pcre2_jit_stack_assign(context, nullptr, stack);
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    const int jitResult = pcre2_jit_match(code, reinterpret_cast<PCRE2_SPTR>(text.utf16()),
                                          PCRE2_SIZE(text.size()), 0, 0, data, context);
    pcre2_match_data_free(data);
    pcre2_match_context_free(context);
    pcre2_jit_stack_free(stack);
    pcre2_code_free(code);
    ASSERT_EQ(jitResult, PCRE2_ERROR_JIT_STACKLIMIT);

    // Each search overflows; the second must go on from where the first ended.
    QStringList found;
    QString failure;
    int stacksMade = 0;
    std::thread([&] {
        t_jitStackCap = kCap;
        try {
            RegexEngine engine;
            engine.setExpression(expression);
            // At most one match more than there is: a search that starts over finds no end.
            for (bool ok = engine.exec(text); ok && found.size() < 3; ok = engine.execNext())
                found.append(u"%1:%2 %3:%4"_s.arg(engine.matchPos())
                                 .arg(engine.matchLen())
                                 .arg(engine.matchPos(1))
                                 .arg(engine.matchLen(1)));
        } catch (const AppError& e) {
            failure = e.message();
        }
        stacksMade = t_jitStacksMade;
    }).join();
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(stacksMade, 1); // the searches did start in the JIT
    const qsizetype inner = segment.size() - 7;
    const qsizetype second = 4 + segment.size() + 1;
    EXPECT_EQ(
        found,
        QStringList({u"4:%1 7:%2"_s.arg(segment.size()).arg(inner),
                     u"%1:%2 %3:%4"_s.arg(second).arg(segment.size()).arg(second + 3).arg(inner)}));
}

TEST(RegexEngine, UnclosedTagOverALongTextIsNoMatchNotAnError) {
    // The lazy group runs to the end of twelve million characters before it gives up.
    const QString text = u"<A>"_s + QString(12'000'000, u'w');
    RegexEngine engine;
    engine.setExpression(u"<A>(.*?)</A>"_s);
    EXPECT_FALSE(engine.exec(text));
}

struct ReplaceCase {
    const char* name;
    QString expression;
    QString subject;
    QString replaceTemplate;
    QString expected;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) {
    *out << c.name;
}

class ReplaceAllTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, Expands) {
    const ReplaceCase& c = GetParam();
    RegexEngine engine;
    engine.setExpression(c.expression);
    engine.setCaseInsensitive(true);
    EXPECT_EQ(engine.replaceAll(c.subject, c.replaceTemplate), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, ReplaceAllTest,
    testing::Values(
        ReplaceCase{"wrapsEveryMatch", u"good"_s, u"Good goods"_s, u"<A>$0</A>"_s,
                    u"<A>Good</A> <A>good</A>s"_s},
        ReplaceCase{"emptyMatches", u"x*"_s, u"ab"_s, u"<A>$0</A>"_s, u"<A></A>a<A></A>b<A></A>"_s},
        ReplaceCase{"emptySubject", u"x*"_s, QString(), u"<A>$0</A>"_s, u"<A></A>"_s},
        ReplaceCase{"noMatchKeepsText", u"zzz"_s, u"abc"_s, u"[$0]"_s, u"abc"_s},
        ReplaceCase{"wholeMatchForms", u"(a)(b)"_s, u"ab"_s, u"$&|${0}|${&}|$0"_s,
                    u"ab|ab|ab|ab"_s},
        ReplaceCase{"groups", u"(a)(b)"_s, u"ab"_s, u"$2$1${1}0$01"_s, u"baa0a"_s},
        ReplaceCase{"allDigitsAreOneNumber", u"(a)(b)"_s, u"ab"_s, u"[$10]"_s, u"[]"_s},
        ReplaceCase{"highestGroups", u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)(m)(n)"_s,
                    u"abcdefghijklmn"_s, u"$14${14}[$15${15}]$1$9"_s, u"nn[]ai"_s},
        ReplaceCase{"fifteenAndAboveAreNothing", u"(a)"_s, u"a"_s, u"[$15${99}$99999999999]"_s,
                    u"[]"_s},
        ReplaceCase{"unsetGroupIsNothing", u"(a)|b"_s, u"ab"_s, u"[$1]"_s, u"[a][]"_s},
        ReplaceCase{"loneDollarsAreLiteral", u"a"_s, u"a"_s, u"$ $x ${x} ${1 ${&x} $"_s,
                    u"$ $x ${x} ${1 ${&x} $"_s},
        ReplaceCase{"backslashMakesLiteral", u"(a)"_s, u"a"_s, u"\\$1\\\\\\n"_s, u"$1\\n"_s},
        ReplaceCase{"finalBackslashStays", u"a"_s, u"a"_s, u"<$0>\\"_s, u"<a>\\"_s},
        ReplaceCase{"endTagStartingWithDigit", u"(g)ood"_s, u"good!"_s, u"<B>$01x"_s, u"<B>gx!"_s},
        ReplaceCase{"matchOverLineBreak", u"a.b"_s, u"a\r\nb a\nb"_s, u"[$0]"_s,
                    u"a\r\nb [a\nb]"_s}),
    CaseName());

TEST(ReplaceAll, MalformedExpressionRaises) {
    RegexEngine engine;
    engine.setExpression(u"a{2}*"_s);
    EXPECT_THROW(engine.replaceAll(u"aa"_s, u"$0"_s), AppError);
}

// Every character, escaped or not, matches itself and nothing else, in both case modes (which
// fold A-Z only); without a character of the syntax the expression is the text itself.
TEST(LiteralExpression, MatchesExactlyTheText) {
    QString all;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        all += QChar(c);
    all += u"\u00e9\u00c9\U0001F600\t"_s;
    const auto folded = [](QChar c) {
        return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
    };
    for (const QChar c : std::as_const(all)) {
        const QString text = QString(c) + u"x"_s + c;
        for (const bool caseless : {false, true}) {
            RegexEngine engine;
            engine.setExpression(literalExpression(text));
            engine.setCaseInsensitive(caseless);
            ASSERT_TRUE(engine.exec(u"--"_s + text + u"--"_s)) << QString(c).toStdString();
            EXPECT_EQ(engine.matchPos(), 3) << QString(c).toStdString();
            EXPECT_EQ(engine.matchLen(), text.size()) << QString(c).toStdString();
            // In the place of each character only that one (or its other case, when folding)
            // matches: nothing acts as a class, a wildcard, an anchor or an alternation.
            for (const QChar other : std::as_const(all)) {
                const bool same = other == c || (caseless && folded(other) == folded(c));
                EXPECT_EQ(engine.exec(QString(other) + u"x"_s + other), same)
                    << QString(c).toStdString() << " against " << QString(other).toStdString();
            }
        }
    }
    EXPECT_EQ(literalExpression(u"<A-B> #1 '\u00e9'"_s), u"<A-B> #1 '\u00e9'"_s);
    EXPECT_EQ(literalExpression(u"(/F)"_s), u"\\(/F\\)"_s);
}

// The code list check compiles only tags longer than 1000 characters together: shorter ones,
// of the characters that take the most room, fit the engine's program in either case mode.
TEST(LiteralExpression, ThousandCharactersOfTagsFitTheEngine) {
    for (const bool caseless : {false, true}) {
        RegexEngine engine;
        engine.setExpression(
            literalPairExpression(QString(500, u'('), u"\U0001F600"_s.repeated(250)));
        engine.setCaseInsensitive(caseless);
        EXPECT_NO_THROW(engine.exec(QString(500, u'(') + u"x"_s + u"\U0001F600"_s.repeated(250)));
        EXPECT_EQ(engine.matchLen(1), 1);
    }
}

TEST(LiteralTemplate, ExpandsToTheText) {
    for (const QString& text : {u"$0"_s, u"${1}x$&"_s, u"<\\d$>"_s, u"end\\"_s, u"$"_s, u"1"_s}) {
        RegexEngine engine;
        engine.setExpression(u"(b)"_s);
        EXPECT_EQ(engine.replaceAll(u"abc"_s, literalTemplate(text)), u'a' + text + u'c')
            << text.toStdString();
    }
    EXPECT_EQ(literalTemplate(u"<A>"_s), u"<A>"_s);
}

// Raw PCRE2 with the same iteration, for expressions whose meaning both share.
QString rawPcre2Matches(const QString& pattern, const QString& subject, uint32_t options) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()),
                                     PCRE2_SIZE(pattern.size()), options, &error, &offset, nullptr);
    if (!code)
        return u"!compile"_s;
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    QStringList found;
    PCRE2_SIZE start = 0;
    while (start <= PCRE2_SIZE(subject.size()) &&
           pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.utf16()),
                       PCRE2_SIZE(subject.size()), start, 0, data, nullptr) > 0) {
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
        found.append(u"%1:%2"_s.arg(ov[0] + 1).arg(ov[1] - ov[0]));
        start = ov[1] == ov[0] ? ov[1] + 1 : ov[1];
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    return found.join(u' ');
}

struct SharedMeaningCase {
    const char* name;
    QString expression;
};

void PrintTo(const SharedMeaningCase& c, std::ostream* out) {
    *out << c.name;
}

class AgreesWithRawPcre2Test : public testing::TestWithParam<SharedMeaningCase> {};

TEST_P(AgreesWithRawPcre2Test, InBothCaseModes) {
    const QString subject =
        u"Interview 7: I think the GOOD news\r\nwas <A>good</A>, good_ness 12x3 \u4E2D\u6587 "
        u"think-tank (a|b) <a>THINK</a> \u00E9t\u00E9 ab ab ab aab"_s;
    const QString& expression = GetParam().expression;
    for (const bool caseless : {false, true}) {
        const QString raw =
            rawPcre2Matches(expression, subject, PCRE2_DOTALL | (caseless ? PCRE2_CASELESS : 0));
        ASSERT_FALSE(raw.isEmpty()) << "the subject must give each expression a match";
        EXPECT_EQ(matches(expression, subject, caseless), raw) << (caseless ? "caseless" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Expressions, AgreesWithRawPcre2Test,
                         testing::Values(SharedMeaningCase{"plusThenLiteral", u"a+b"_s},
                                         SharedMeaningCase{"classRunThenDigit", u"[a-z]+\\d"_s},
                                         SharedMeaningCase{"repeatedGroupOfAlternatives",
                                                           u"(ab |cd)*e"_s},
                                         SharedMeaningCase{"wordBoundaries", u"\\bgood\\b"_s},
                                         SharedMeaningCase{"wordCharacters", u"\\w+"_s},
                                         SharedMeaningCase{"lazySegment", u"<A>(.*?)</A>"_s},
                                         SharedMeaningCase{"alternativesInAGroup", u"th(i|a)nk"_s},
                                         SharedMeaningCase{"countedThenOptional", u"\\d{1,2}x?"_s},
                                         SharedMeaningCase{"negatedClass", u"[^a-z ]+"_s},
                                         SharedMeaningCase{"optionalBackReference", u"(a)b\\1?"_s},
                                         SharedMeaningCase{"nonWordThenNonDigit", u"\\W\\D"_s},
                                         SharedMeaningCase{"emptyMatches", u"x*"_s},
                                         SharedMeaningCase{"openCount", u"o{2,}"_s},
                                         SharedMeaningCase{"dotBetweenLetters", u"n.w"_s}),
                         CaseName());

} // namespace
