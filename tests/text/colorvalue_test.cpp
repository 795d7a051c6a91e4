#include "text/apperror.h"
#include "text/colorvalue.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The layout every colour of code lists, the editor and RTF shares: red in the lowest byte.
TEST(ColorValue, ComponentsAndTheirLayout) {
    const ColorValue color = rgbColor(0x12, 0x34, 0x56);
    EXPECT_EQ(color.packed(), 0x563412);
    EXPECT_EQ(color.red(), 0x12);
    EXPECT_EQ(color.green(), 0x34);
    EXPECT_EQ(color.blue(), 0x56);
    // An RTF table can name a component past 255; only its low byte counts.
    EXPECT_EQ(rgbColor(0x112, -1, 0), rgbColor(0x12, 0xFF, 0));
}

TEST(ColorValue, CodeListTextGoesBothWays) {
    const struct {
        const char* text;
        qint32 packed;
        const char* written; // rrggbb() of the colour read
    } cases[] = {
        {"0000FF", 0xFF0000, "0000FF"},
        {"ff8000", 0x0080FF, "FF8000"},    // lower case read, upper case written
        {"123456xyz", 0x563412, "123456"}, // past the sixth character nothing counts
        {"000000", 0, "000000"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        ASSERT_EQ(ColorValue::fromRrggbb(text), ColorValue(c.packed)) << c.text;
        EXPECT_EQ(ColorValue::fromCodeListText(text), ColorValue(c.packed)) << c.text;
        EXPECT_EQ(ColorValue(c.packed).rrggbb(), QString::fromLatin1(c.written)) << c.text;
    }
}

TEST(ColorValue, BadCodeListTextNamesItsCharactersAsBbggrr) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"#FF0000", "'$00F0#F' is not a valid integer value"},
        {"GG0000", "'$0000GG' is not a valid integer value"},
        {"12345", "'$53412' is not a valid integer value"}, // short: the missing sixth left out
        {"F", "'$F' is not a valid integer value"},
        {"", "'$' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(ColorValue::fromRrggbb(text), std::nullopt) << c.text;
        try {
            ColorValue::fromCodeListText(text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const AppError& error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(c.message)) << c.text;
        }
    }
}

TEST(ColorValue, RefiTextGoesBothWays) {
    const struct {
        const char* text;
        std::optional<ColorValue> color;
    } cases[] = {
        {"#FF8000", rgbColor(0xFF, 0x80, 0x00)},
        {"#ff8000", rgbColor(0xFF, 0x80, 0x00)},
        {"#F80", rgbColor(0xFF, 0x88, 0x00)}, // each digit doubled
        {"#abc", rgbColor(0xAA, 0xBB, 0xCC)},
        {"FF8000", std::nullopt},
        {"#FF80", std::nullopt},
        {"#FF80000", std::nullopt},
        {"#GG8000", std::nullopt},
        {"#", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorValue::fromRefiText(QString::fromLatin1(c.text)), c.color) << c.text;
    EXPECT_EQ(rgbColor(0x0A, 0xB0, 0xFF).refiText(), u"#0AB0FF"_s);
}

} // namespace
