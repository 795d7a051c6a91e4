#include "regex/regexengine.h"
#include "regex/searchbudget.h"
#include "tests/testutil.h"
#include "text/apperror.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Lines of `run` letters a and a "c": "(a+)+b" backtracks 2^run ways at every line before
// "|c" matches its end, which keeps every single search under the per-search limit.
QString catastrophicLines(int lines, int run) {
    const QString line = QString(run, u'a') + u"c\r\n"_s;
    return line.repeated(lines);
}

// Every match of `expression` in `text`, as a run's loop takes them.
qsizetype countMatches(const QString& expression, const QString& text) {
    RegexEngine engine;
    engine.setExpression(expression);
    qsizetype count = 0;
    for (bool found = engine.exec(text); found; found = engine.execNext())
        ++count;
    return count;
}

TEST(SearchBudget, ManyExpensiveMatchesEndTheRun) {
    const QString text = catastrophicLines(300, 17);
    // Outside a run each search has its own limit, so all of them complete.
    EXPECT_EQ(countMatches(u"(a+)+b|c"_s, text), 300);
    const SearchBudget budget;
    try {
        countMatches(u"(a+)+b|c"_s, text);
        ADD_FAILURE() << "the run spent more than its budget";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().contains(u"too many steps"_s)) << error.what();
    }
}

TEST(SearchBudget, LongSegmentsOfALargeTextStayWithinTheBudget) {
    // Every lazy group runs over 40,000 characters: steps in proportion to the text, which
    // its grant covers, however many searches there are.
    QString text;
    for (int i = 0; i < 100; ++i)
        text += u"<A>"_s + QString(40'000, u'x') + u"</A>"_s;
    const SearchBudget budget;
    EXPECT_EQ(countMatches(u"<A>(.*?)</A>"_s, text), 100);
    EXPECT_EQ(countMatches(u"<A>(.*?)</A>"_s, text), 100); // a second code of the same run
    EXPECT_GT(budget.remaining(), 0);
}

TEST(SearchBudget, ARunInsideARunSharesItsBudget) {
    const SearchBudget outer;
    const qint64 before = outer.remaining();
    {
        const SearchBudget inner;
        EXPECT_EQ(SearchBudget::current(), &outer);
        countMatches(u"(a+)+b|c"_s, catastrophicLines(1, 16));
    }
    EXPECT_EQ(SearchBudget::current(), &outer);
    EXPECT_LT(outer.remaining(), before);
}

TEST(SearchBudget, EndsWithItsScope) {
    {
        const SearchBudget budget;
        EXPECT_EQ(SearchBudget::current(), &budget);
    }
    EXPECT_EQ(SearchBudget::current(), nullptr);
}

} // namespace
