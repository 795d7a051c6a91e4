#include "codelist/loadtagfile.h"

#include "text/apperror.h"
#include "text/codepage.h"
#include "text/hexdigit.h"
#include "text/inireader.h"
#include "text/lines.h"

#include <QDir>

#include <algorithm>
#include <optional>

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

namespace {

// The characters written as "\xHH" where trimming would take them off, and CR.
bool escapedAsHex(char16_t c) {
    return c <= 0x20;
}

// The character of a "\xHH" at `at` in `value` that escapeValue writes, or nothing: other
// codes stay as written, as they read before there were such escapes.
std::optional<QChar> hexEscape(QStringView value, qsizetype at) {
    if (at + 3 >= value.size() || value[at + 1] != u'x')
        return std::nullopt;
    const int high = hexDigitValue(value[at + 2].unicode());
    const int low = hexDigitValue(value[at + 3].unicode());
    if (high < 0 || low < 0 || !escapedAsHex(char16_t(high * 16 + low)))
        return std::nullopt;
    return QChar(char16_t(high * 16 + low));
}

} // namespace

QString escapeValue(QStringView text) {
    QString value;
    value.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\\')
            value += u"\\\\"_s;
        else if (c == u'\n')
            value += u"\\n"_s;
        // CR (a memo has none) and, at either end, what trimming would take off.
        else if (c == u'\r' || (escapedAsHex(c) && (i == 0 || i + 1 == text.size())))
            value += u"\\x"_s + QString::number(c, 16).rightJustified(2, u'0').toUpper();
        else
            value += QChar(c);
    }
    return value;
}

QString unescapeValue(QStringView value) {
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        const QChar next = i + 1 < value.size() ? value[i + 1] : QChar();
        if (c != u'\\') {
            text += c;
        } else if (next == u'\\' || next == u'n') {
            text += next == u'n' ? QChar(u'\n') : next;
            ++i;
        } else if (const std::optional<QChar> escaped = hexEscape(value, i)) {
            text += *escaped;
            i += 3;
        } else {
            text += c;
        }
    }
    return text;
}

QString escapeMemo(QStringView memo) {
    QString lines = memo.toString();
    lines.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    return escapeValue(lines);
}

QString unescapeMemo(QStringView value) {
    return unescapeValue(value);
}

void readCodeFields(TTagInfo& tag, const CodeValues& values, const NarrowCodePage& narrow,
                    BadColour badColour, QStringView fileName) {
    const auto value = [&values](QStringView key) { return trimBlank(values(key)); };
    tag.Abbr = cutToBytes(value(kAbbrKey), 4, narrow);
    tag.BeginTag = value(kBeginKey);
    tag.EndTag = value(kEndKey);
    tag.ColorText = value(kColorKey);
    if (tag.ColorText.isEmpty())
        tag.ColorText = u"000000"_s;
    try {
        tag.Color = ColorValue::fromCodeListText(tag.ColorText);
    } catch (const AppError& error) {
        tag.Color = 0;
        if (badColour == BadColour::Stop) {
            // Among dozens of codes the value alone does not say where to look.
            const QString file =
                fileName.isEmpty()
                    ? QString()
                    : u" in \"%1\""_s.arg(QDir::toNativeSeparators(fileName.toString()));
            throw AppError(
                u"%1 (the color of code \"%2\"%3)"_s.arg(error.message(), tag.Name, file));
        }
    }
    tag.IconFile = value(kIconKey);
    tag.Description = value(kDescriptionKey);
    tag.RegExpr = value(kRegExprKey);
    tag.RegExprCase = value(kRegExprCaseKey);
    tag.RegExprUnicode = value(kRegExprUnicodeKey);
}

void readCode(TTagInfo& tag, QStringView name, const CodeValues& values,
              const NarrowCodePage& narrow, BadColour badColour, QStringView fileName) {
    tag.Name = trimBlank(name);
    if (tag.Name.isEmpty() || tag.isSeparator())
        return;
    readCodeFields(tag, values, narrow, badColour, fileName);
    tag.Parent = trimBlank(values(kParentKey));
    tag.Memo = unescapeMemo(trimBlank(values(kMemoKey)));
}

void readCodeList(const std::vector<IniSection>& sections, const NarrowCodePage& narrow,
                  QStringView fileName, TTagArray& tags) {
    tags.clear();
    for (const IniSection& section : sections) {
        const auto values = [&section](QStringView key) { return iniValue(section.lines, key); };
        readCode(tags.emplace_back(), section.name, values, narrow, BadColour::Stop, fileName);
    }
}

void LoadTagFile(const IniReader& reader, TTagArray& tags) {
    readCodeList(reader.sections(), reader.codePage(), reader.fileName(), tags);
}

bool holdsCode(const TTagArray& tags) {
    return std::any_of(tags.begin(), tags.end(), [](const TTagInfo& tag) {
        return !tag.Name.isEmpty() && !tag.isSeparator();
    });
}

QString noCodeMessage(const QString& path) {
    return u"Failed! The code list \"%1\" holds no code."_s.arg(path);
}
