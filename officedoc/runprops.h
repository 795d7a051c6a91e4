#pragma once

#include "document/charattributes.h"

#include <QString>

#include <optional>

// Character properties as a style or a run of a Word or OpenDocument file states them: each
// one given or not, so that a style's, its parent's and a run's own properties stack.
struct RunProps {
    std::optional<QString> font;
    std::optional<double> size;
    std::optional<double> sizeFactor; // a size relative to the one below, such as "80%"
    std::optional<ColorValue> color;
    quint8 stated = 0; // the style bits (FontStyleBit) given
    quint8 styles = 0; // their values
    std::optional<bool> hidden;

    // These properties over `base`: what these state wins.
    RunProps over(const RunProps& base, double defaultSize) const {
        RunProps merged = base;
        if (font)
            merged.font = font;
        if (size)
            merged.size = size;
        else if (sizeFactor)
            merged.size = base.size.value_or(defaultSize) * *sizeFactor;
        if (color)
            merged.color = color;
        if (hidden)
            merged.hidden = hidden;
        merged.stated |= stated;
        merged.styles = quint8((base.styles & ~stated) | (styles & stated));
        return merged;
    }

    void setStyle(quint8 bit, bool on) {
        stated |= bit;
        styles = on ? quint8(styles | bit) : quint8(styles & ~bit);
    }

    // The attributes a character shows with these properties over `defaults`.
    CharAttributes attributes(const CharAttributes& defaults) const {
        CharAttributes attributes = defaults;
        if (font)
            attributes.fontName = *font;
        if (size)
            attributes.pointSize = *size;
        else if (sizeFactor)
            attributes.pointSize = defaults.pointSize * *sizeFactor;
        if (color)
            attributes.color = *color;
        attributes.styles = quint8((defaults.styles & ~stated) | (styles & stated));
        return attributes;
    }
};
