#include "codelist/loadtagfile.h"

#include "text/apperror.h"
#include "text/codepage.h"
#include "text/inireader.h"
#include "text/lines.h"

#include <QDir>

#include <algorithm>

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

QString escapeMemo(QStringView memo) {
    QString value;
    value.reserve(memo.size());
    for (qsizetype i = 0; i < memo.size(); ++i) {
        const QChar c = memo[i];
        if (c == u'\\') {
            value += u"\\\\"_s;
        } else if (c == u'\r' || c == u'\n') {
            value += u"\\n"_s;
            if (c == u'\r' && i + 1 < memo.size() && memo[i + 1] == u'\n')
                ++i;
        } else {
            value += c;
        }
    }
    return value;
}

QString unescapeMemo(QStringView value) {
    QString memo;
    memo.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        const QChar next = i + 1 < value.size() ? value[i + 1] : QChar();
        if (c == u'\\' && (next == u'\\' || next == u'n')) {
            memo += next == u'n' ? QChar(u'\n') : next;
            ++i;
        } else {
            memo += c;
        }
    }
    return memo;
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
