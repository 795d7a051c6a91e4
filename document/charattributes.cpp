#include "document/charattributes.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QTextCharFormat>

QColor toQColor(ColorValue color) {
    return QColor(color.red(), color.green(), color.blue());
}

ColorValue fromQColor(const QColor& color) {
    return rgbColor(color.red(), color.green(), color.blue());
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

QTextCharFormat stylesFormat(quint8 styles) {
    QTextCharFormat format;
    format.setFontWeight(styles & StyleBold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(styles & StyleItalic);
    format.setFontUnderline(styles & StyleUnderline);
    format.setFontStrikeOut(styles & StyleStrikeOut);
    return format;
}

QTextCharFormat formatOf(const CharAttributes& attributes) {
    QTextCharFormat format = stylesFormat(attributes.styles);
    format.setFontFamilies({attributes.fontName});
    format.setFontPointSize(attributes.pointSize);
    format.setForeground(toQColor(attributes.color));
    return format;
}
