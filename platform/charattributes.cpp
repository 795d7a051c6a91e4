#include "platform/charattributes.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QTextCharFormat>

QColor toQColor(ColorValue color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

ColorValue fromQColor(const QColor& color) {
    return ColorValue(color.red() | (color.green() << 8) | (color.blue() << 16));
}

CharAttributes attributesOf(const QTextCharFormat& format, const CharAttributes& defaults) {
    CharAttributes attributes = defaults;
    if (format.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = format.fontFamilies().toStringList();
        if (!families.isEmpty())
            attributes.fontName = families.first();
    }
    if (format.hasProperty(QTextFormat::FontPointSize))
        attributes.pointSize = format.fontPointSize();
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        attributes.color = fromQColor(format.foreground().color());
    if (format.hasProperty(QTextFormat::FontWeight))
        attributes.styles =
            (attributes.styles & ~StyleBold) | (format.fontWeight() >= QFont::Bold ? StyleBold : 0);
    if (format.hasProperty(QTextFormat::FontItalic))
        attributes.styles =
            (attributes.styles & ~StyleItalic) | (format.fontItalic() ? StyleItalic : 0);
    if (format.hasProperty(QTextFormat::FontUnderline) ||
        format.hasProperty(QTextFormat::TextUnderlineStyle))
        attributes.styles =
            (attributes.styles & ~StyleUnderline) | (format.fontUnderline() ? StyleUnderline : 0);
    if (format.hasProperty(QTextFormat::FontStrikeOut))
        attributes.styles =
            (attributes.styles & ~StyleStrikeOut) | (format.fontStrikeOut() ? StyleStrikeOut : 0);
    return attributes;
}

QTextCharFormat formatOf(const CharAttributes& attributes) {
    QTextCharFormat format;
    format.setFontFamilies({attributes.fontName});
    format.setFontPointSize(attributes.pointSize);
    format.setForeground(toQColor(attributes.color));
    format.setFontWeight(attributes.styles & StyleBold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(attributes.styles & StyleItalic);
    format.setFontUnderline(attributes.styles & StyleUnderline);
    format.setFontStrikeOut(attributes.styles & StyleStrikeOut);
    return format;
}
