#include "codelist/loadtagfile.h"

#include "text/apperror.h"
#include "text/codepage.h"
#include "text/hexdigit.h"
#include "text/inireader.h"
#include "text/lines.h"

#include <QDir>

using namespace Qt::StringLiterals;

QString iniValue(const QStringList& lines, QStringView key) {
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0 && QStringView(line).left(equals).compare(key, Qt::CaseInsensitive) == 0)
            return line.sliced(equals + 1);
    }
    return {};
}

QString cutToBytes(QStringView text, int maxBytes, const NarrowCodePage& narrow) {
    if (narrow.fromUnicode(text).size() <= maxBytes)
        return text.toString();
    qsizetype used = 0;
    qsizetype kept = 0;
    while (kept < text.size()) {
        // A surrogate pair is one character and must not be split either.
        const qsizetype width = text[kept].isHighSurrogate() && kept + 1 < text.size() ? 2 : 1;
        const qsizetype bytes = narrow.fromUnicode(text.sliced(kept, width)).size();
        if (used + bytes > maxBytes)
            break;
        used += bytes;
        kept += width;
    }
    return text.left(kept).toString();
}

TColor parseTagColor(QStringView colorText) {
    // The value RRGGBB becomes the hexadecimal text $BBGGRR; characters past the sixth
    // take no part, and missing ones leave the text short, which fails below.
    QString rearranged = u"$"_s;
    for (qsizetype position : {5, 6, 3, 4, 1, 2}) {
        if (position <= colorText.size())
            rearranged += colorText[position - 1];
    }
    TColor color = 0;
    bool valid = rearranged.size() == 7;
    for (qsizetype i = 1; valid && i < rearranged.size(); ++i) {
        const int digit = hexDigitValue(rearranged[i].unicode());
        valid = digit >= 0;
        color = color * 16 + digit;
    }
    if (!valid)
        throw AppError(u"'%1' is not a valid integer value"_s.arg(rearranged));
    return color;
}

void LoadTagFile(const IniReader& reader, TTagArray& tags) {
    const QStringList names = reader.sectionNames();
    tags.clear();
    for (qsizetype index = 0; index < names.size(); ++index) {
        TTagInfo& tag = tags.emplace_back();
        tag.Name = trimBlank(names[index]);
        if (tag.Name.isEmpty() || tag.isSeparator())
            continue;

        const QStringList lines = reader.sectionLines(index);
        const auto value = [&lines](QStringView key) { return trimBlank(iniValue(lines, key)); };
        tag.Abbr = cutToBytes(value(u"abbr"), 4, reader.codePage());
        tag.BeginTag = value(u"begin");
        tag.EndTag = value(u"end");
        tag.ColorText = value(u"color");
        if (tag.ColorText.isEmpty())
            tag.ColorText = u"000000"_s;
        try {
            tag.Color = parseTagColor(tag.ColorText);
        } catch (const AppError& error) {
            // Among dozens of codes the value alone does not say where to look.
            throw AppError(u"%1 (the color of code \"%2\" in \"%3\")"_s.arg(
                error.message(), tag.Name, QDir::toNativeSeparators(reader.fileName())));
        }
        tag.IconFile = value(u"ico");
        tag.Description = value(u"description");
        tag.RegExpr = value(u"regExpr");
        tag.RegExprCase = value(u"regExprCase");
    }
}
