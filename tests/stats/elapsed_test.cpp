#include "stats/elapsed.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ElapsedMessage, ShortestDecimalWithTheLocalesSeparator) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const struct {
        qint64 ms;
        const QLocale& locale;
        const char* text;
    } cases[] = {
        {1500, english, "1.5"},        {2000, english, "2"},
        {16, english, "0.016"},        {0, english, "0"},
        {1500, german, "1,5"},         {1234567, english, "1234.567"},
        {1234567, german, "1234,567"}, {100, english, "0.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(elapsedMessage(c.ms, c.locale),
                  QString::fromLatin1(c.text) + u" second(s) used."_s)
            << c.ms;
}

} // namespace
