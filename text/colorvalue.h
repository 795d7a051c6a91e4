#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <iosfwd>
#include <optional>

// A colour as code lists, the editor and RTF hold it: 0xBBGGRR, red in the lowest byte and
// the top byte 0. A value outside that range stands for something else to whoever uses it
// (-1: "unchanged"). Every reading and writing of the byte order is here.
class ColorValue {
public:
    constexpr ColorValue() = default;
    // From the packed value; implicit, so that the constants of code lists read as written.
    constexpr ColorValue(qint32 packed) : m_packed(packed) {}

    constexpr qint32 packed() const { return m_packed; }
    constexpr int red() const { return m_packed & 0xFF; }
    constexpr int green() const { return (m_packed >> 8) & 0xFF; }
    constexpr int blue() const { return (m_packed >> 16) & 0xFF; }

    // The colour of a code list's "RRGGBB" text, or nothing unless its first six characters
    // are hexadecimal digits; characters past the sixth take no part.
    static std::optional<ColorValue> fromRrggbb(QStringView text);

    // fromRrggbb, or throws AppError "'$BBGGRR' is not a valid integer value", naming the
    // text's characters in that order (as many as there are).
    static ColorValue fromCodeListText(QStringView text);

    // The colour of a REFI-QDA colour "#RRGGBB" or "#RGB", or nothing for anything else.
    static std::optional<ColorValue> fromRefiText(QStringView text);

    // "RRGGBB" in upper-case digits, as a code list writes it.
    QString rrggbb() const;

    // "#RRGGBB" in upper-case digits, as a REFI-QDA codebook writes it.
    QString refiText() const;

    friend constexpr bool operator==(const ColorValue&, const ColorValue&) = default;
    friend size_t qHash(ColorValue color, size_t seed = 0) noexcept {
        return qHash(color.m_packed, seed);
    }

private:
    qint32 m_packed = 0;
};

// The colour of the components `red`, `green` and `blue` (each 0..255; higher bits dropped),
// as RTF colour tables and QColor give them.
constexpr ColorValue rgbColor(int red, int green, int blue) {
    return ColorValue((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}

// Writes the packed value, in the stream's number base.
std::ostream& operator<<(std::ostream& out, ColorValue color);
