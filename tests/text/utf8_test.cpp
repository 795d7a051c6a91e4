#include "text/utf8.h"

#include <QString>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(AppendUtf8, EncodesPairsWholeAndLoneSurrogatesAsReplacement) {
    const struct {
        const char* name;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"empty", QString(), QByteArray()},
        {"ascii_past_eight_units", u"0123456789"_s, "0123456789"},
        {"two_and_three_bytes", u"\u00E9\u4E2D"_s, "\xC3\xA9\xE4\xB8\xAD"},
        {"last_of_three_bytes", u"\uFFFF"_s, "\xEF\xBF\xBF"},
        {"astral_pair", u"a\U0001F600b"_s,
         "a\xF0\x9F\x98\x80"
         "b"},
        {"highest_character", u"\U0010FFFF"_s, "\xF4\x8F\xBF\xBF"},
        // Non-ASCII among runs of eight: the fast path must stop for it and go on after it.
        {"non_ascii_inside_a_run", u"1234567\u00E912345678"_s,
         "1234567\xC3\xA9"
         "12345678"},
        {"lone_high_at_the_end", u"a\xD83D"_s, "a\xEF\xBF\xBD"},
        {"lone_high_before_ascii", u"\xD83Dz"_s, "\xEF\xBF\xBDz"},
        {"lone_low", u"\xDE00z"_s, "\xEF\xBF\xBDz"},
        {"pair_in_the_wrong_order", u"\xDE00\xD83D"_s, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"two_highs_then_a_low", u"\xD83D\xD83D\xDE00"_s, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        QByteArray out = "kept";
        appendUtf8(out, c.text);
        EXPECT_EQ(out, "kept" + c.bytes) << c.name;
        EXPECT_EQ(QByteArray(QStringEncoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless)
                                 .encode(c.text)),
                  c.bytes)
            << c.name << ": not what Qt's encoder writes";
    }
}

} // namespace
