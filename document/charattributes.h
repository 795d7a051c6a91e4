#pragma once

#include "text/colorvalue.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class QColor;
class QTextCharFormat;

// Character style bits, as a set in one byte.
enum FontStyleBit : quint8 {
    StyleBold = 1,
    StyleItalic = 2,
    StyleUnderline = 4,
    StyleStrikeOut = 8,
};

// A colour as Qt paints it, and back: only the 8 bits of each component count, never alpha.
QColor toQColor(ColorValue color);
ColorValue fromQColor(const QColor& color);

// The attributes the editor keeps per character, all of which RTF carries.
struct CharAttributes {
    QString fontName;
    double pointSize = 14;
    ColorValue color = 0;
    quint8 styles = 0;

    bool operator==(const CharAttributes&) const = default;
};

// The attributes a character of `format` shows; what the format leaves unset comes from
// `defaults`.
CharAttributes attributesOf(const QTextCharFormat& format, const CharAttributes& defaults);

// A format that sets bold, italic, underline and strike-out as `styles` says, and nothing else.
QTextCharFormat stylesFormat(quint8 styles);

// A format that sets every attribute of `attributes`.
QTextCharFormat formatOf(const CharAttributes& attributes);
