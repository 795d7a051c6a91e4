#include "text/colorvalue.h"

#include "text/apperror.h"
#include "text/hexdigit.h"

#include <ostream>

using namespace Qt::StringLiterals;

std::optional<ColorValue> ColorValue::fromRrggbb(QStringView text) {
    if (text.size() < 6)
        return std::nullopt;
    int components[3] = {};
    for (qsizetype i = 0; i < 6; ++i) {
        const int digit = hexDigitValue(text[i].unicode());
        if (digit < 0)
            return std::nullopt;
        components[i / 2] = components[i / 2] * 16 + digit;
    }
    return rgbColor(components[0], components[1], components[2]);
}

ColorValue ColorValue::fromCodeListText(QStringView text) {
    if (const std::optional<ColorValue> color = fromRrggbb(text))
        return *color;
    // The message names the value as the hexadecimal number $BBGGRR it stands for; missing
    // characters leave that short.
    QString rearranged = u"$"_s;
    for (qsizetype position : {5, 6, 3, 4, 1, 2}) {
        if (position <= text.size())
            rearranged += text[position - 1];
    }
    throw AppError(u"'%1' is not a valid integer value"_s.arg(rearranged));
}

std::optional<ColorValue> ColorValue::fromRefiText(QStringView text) {
    if (!text.startsWith(u'#'))
        return std::nullopt;
    const QStringView digits = text.sliced(1);
    if (digits.size() == 6)
        return fromRrggbb(digits);
    if (digits.size() != 3)
        return std::nullopt;
    const QChar doubled[6] = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    return fromRrggbb(QStringView(doubled, 6));
}

QString ColorValue::rrggbb() const {
    return QString::asprintf("%02X%02X%02X", red(), green(), blue());
}

QString ColorValue::refiText() const {
    return u'#' + rrggbb();
}

std::ostream& operator<<(std::ostream& out, ColorValue color) {
    return out << color.packed();
}
