#pragma once

#include <QtGlobal>

// A colour as code lists, the editor and RTF hold it: red in the lowest byte, then green,
// then blue; the top byte 0.
using ColorValue = qint32;

constexpr ColorValue rgbColor(int red, int green, int blue) {
    return ColorValue((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}
constexpr int redOf(ColorValue color) {
    return color & 0xFF;
}
constexpr int greenOf(ColorValue color) {
    return (color >> 8) & 0xFF;
}
constexpr int blueOf(ColorValue color) {
    return (color >> 16) & 0xFF;
}
