/*
 * Checks the colours offered for codes and how they are handed out to keys. The helpers turn a
 * colour into luminance and CIELAB coordinates, from which the first test measures contrast on
 * white and the distance between palette entries. The other tests call paletteColours, whose
 * result lines up with its keys by position, and look at order, colours already held elsewhere,
 * and more keys than colours.
 */
#include "codelist/codepalette.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Undoes the sRGB gamma. Small values lie on a straight piece: 10 / 255 is about 0.039, below the
// limit, and is divided by 12.92 to give about 0.003.
double linear(int component) {
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so white has luminance 1 and black 0. A contrast of 4.5 on white
// therefore means a luminance of about 0.183 at most.
double luminance(ColorValue color) {
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green()) +
           0.0722 * linear(color.blue());
}

// CIELAB under D65, where a distance of about 2 is the least the eye tells apart.
std::array<double, 3> lab(ColorValue color) {
    const double r = linear(color.red()), g = linear(color.green()), b = linear(color.blue());
    // The straight piece near zero avoids the endless slope of the cube root there.
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    // Dividing by the white point brings white to about 1 on each axis, which gives it lightness
    // 100 and almost no a or b.
    const double x = f((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047);
    const double y = f(0.2126 * r + 0.7152 * g + 0.0722 * b);
    const double z = f((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
    return {116 * y - 16, 500 * (x - y), 200 * (y - z)};
}

TEST(CodePalette, ReadsOnWhiteAndKeepsItsColoursApart) {
    const QList<ColorValue>& palette = codePalette();
    ASSERT_GE(palette.size(), 10);
    for (qsizetype i = 0; i < palette.size(); ++i) {
        SCOPED_TRACE(palette[i].rrggbb().toStdString());
        // The contrast ratio body text needs against a white page.
        EXPECT_GE(1.05 / (luminance(palette[i]) + 0.05), 4.5);
        // Stopping below i compares each pair once and no colour with itself.
        for (qsizetype j = 0; j < i; ++j) {
            const std::array<double, 3> a = lab(palette[i]), b = lab(palette[j]);
            const double distance = std::hypot(a[0] - b[0], std::hypot(a[1] - b[1], a[2] - b[2]));
            EXPECT_GE(distance, 30) << "close to " << palette[j].rrggbb().toStdString();
        }
    }
}

TEST(CodePalette, KeysGetDistinctColoursWhateverTheirOrder) {
    const QList<ColorValue>& palette = codePalette();
    QStringList keys;
    for (qsizetype i = 0; i < palette.size(); ++i)
        keys.append(u"aaaaaaaa-0000-0000-0000-%1"_s.arg(i, 12, 10, QChar(u'0')));
    // The keys differ only in their last digits, so the colours must stay distinct even for very
    // similar keys.
    const QList<ColorValue> colours = paletteColours(keys);
    // As many keys as colours: each colour once.
    EXPECT_EQ(QSet<ColorValue>(colours.cbegin(), colours.cend()),
              QSet<ColorValue>(palette.cbegin(), palette.cend()));

    QStringList reversed = keys;
    std::reverse(reversed.begin(), reversed.end());
    QList<ColorValue> back = paletteColours(reversed);
    // Turning the result round puts each colour back at the index its key has in keys, so the
    // lists can be compared directly.
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, colours);
    QStringList rotated = keys.mid(5) + keys.first(5);
    const QList<ColorValue> turned = paletteColours(rotated);
    // The first five keys were moved to the end, so their colours are the last five of turned and
    // are put in front again.
    EXPECT_EQ(turned.mid(keys.size() - 5) + turned.first(keys.size() - 5), colours);

    // A key alone gets the colour derived from it, not the first free one.
    QSet<ColorValue> alone;
    for (const QString& key : keys)
        alone.insert(paletteColours({key}).first());
    // Keys asked for singly may share a colour, so only some variety is required.
    EXPECT_GE(alone.size(), 5);
}

TEST(CodePalette, ColoursOthersHoldAreLeftToThemUntilAllAreUsed) {
    const QList<ColorValue>& palette = codePalette();
    const QStringList keys{u"Joy"_s, u"Fear"_s, u"Place"_s};
    const QList<ColorValue> alone = paletteColours(keys);
    const QList<ColorValue> beside = paletteColours(keys, {alone[0], alone[2], 0x123456});
    // The colour of Fear, alone[1], is not held by others and may be given out again.
    for (const ColorValue colour : beside) {
        EXPECT_NE(colour, alone[0]);
        EXPECT_NE(colour, alone[2]);
    }
    EXPECT_EQ(QSet<ColorValue>(beside.cbegin(), beside.cend()).size(), 3);

    // Twice as many keys as colours: each colour twice.
    QStringList many;
    for (qsizetype i = 0; i < 2 * palette.size(); ++i)
        many.append(u"code %1"_s.arg(i));
    const QList<ColorValue> colours = paletteColours(many);
    // A count of exactly 2 also shows that no colour is used a third time while another has been
    // used once.
    for (const ColorValue colour : palette)
        EXPECT_EQ(colours.count(colour), 2) << colour.rrggbb().toStdString();
}

} // namespace
