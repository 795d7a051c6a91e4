/*
 * Writes a code table as ini text and reads such text back. Writing goes entry by entry through
 * codeSectionLines, whose lines are joined into one text and, for a file, encoded as UTF-8 behind
 * a signature. Reading parses the text into sections and hands them to readCodeList, so both ways
 * rest on the same key names.
 */
#include "codelist/codelistini.h"

#include "codelist/loadtagfile.h"
#include "text/inireader.h"
#include "text/lines.h"

using namespace Qt::StringLiterals;

QStringList codeSectionLines(const TTagInfo& tag) {
    QStringList lines{u'[' + breaksAsSpaces(tag.Name) + u']'};
    if (tag.Name.isEmpty() || tag.isSeparator())
        return lines;
    // With neither text nor colour this is empty and no color line is written; reading fills in
    // 000000, which is black again.
    const QString colorText =
        !tag.ColorText.isEmpty() || tag.Color == 0 ? tag.ColorText : tag.Color.rrggbb();
    const QString memo = escapeMemo(tag.Memo);
    const std::pair<QStringView, const QString&> fields[] = {
        {kAbbrKey, tag.Abbr},
        {kBeginKey, tag.BeginTag},
        {kEndKey, tag.EndTag},
        {kColorKey, colorText},
        {kParentKey, tag.Parent},
        {kDescriptionKey, tag.Description},
        {kMemoKey, memo},
        {kIconKey, tag.IconFile},
        {kRegExprKey, tag.RegExpr},
        {kRegExprCaseKey, tag.RegExprCase},
        {kRegExprUnicodeKey, tag.RegExprUnicode},
    };
    for (const auto& [key, value] : fields) {
        if (!value.isEmpty())
            lines.append(key + u'=' + breaksAsSpaces(value));
    }
    return lines;
}

QString codeListFileText(const TTagArray& tags) {
    QStringList lines;
    for (const TTagInfo& tag : tags)
        lines += codeSectionLines(tag);
    return joinLines(lines);
}

QByteArray codeListFileBytes(const TTagArray& tags) {
    return "\xEF\xBB\xBF" + codeListFileText(tags).toUtf8();
}

TTagArray codeListFromText(QStringView text, const NarrowCodePage& narrow) {
    TTagArray tags;
    readCodeList(parseIniText(text), narrow, {}, tags);
    return tags;
}
