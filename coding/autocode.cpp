#include "coding/autocode.h"

#include "regex/regexengine.h"
#include "regex/searchbudget.h"
#include "text/lines.h"

using namespace Qt::StringLiterals;

bool isCaseSensitiveSwitch(QStringView regExprCase) {
    // Only A-Z fold, so a Turkish dotted I or a full-width letter never says "true".
    if (regExprCase.size() != 4)
        return false;
    const QLatin1StringView word("true");
    for (qsizetype i = 0; i < 4; ++i) {
        char16_t c = regExprCase[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != char16_t(word[i].unicode()))
            return false;
    }
    return true;
}

bool replaceByRegExprInto(const QString& text, const QString& beginTag, const QString& endTag,
                          const QString& expression, bool caseSensitive, QString& out,
                          qsizetype* matches) {
    RegexEngine engine;
    engine.setExpression(expression);
    engine.setCaseInsensitive(!caseSensitive);
    const QString replaceTemplate = beginTag + u"$0"_s + endTag;
    return engine.replaceAllInto(text, replaceTemplate, out, matches);
}

QString ReplaceByRegExpr(const QString& text, const QString& beginTag, const QString& endTag,
                         const QString& expression, bool caseSensitive, qsizetype* matches) {
    QString result;
    return replaceByRegExprInto(text, beginTag, endTag, expression, caseSensitive, result, matches)
               ? result
               : text;
}

void autoCodeString(const TTagArray& tags, QString& text, const AutoCodeProgress& progress) {
    const SearchBudget budget; // one for all codes of the run
    // Each code writes into the buffer the code before the last one left behind: fresh
    // memory for a text of many megabytes per code costs more than the search.
    QString spare;
    for (qsizetype index = 0; index < tags.size(); ++index) {
        const TTagInfo& tag = tags[index];
        if (isBlank(tag.RegExpr))
            continue;
        qsizetype matches = 0;
        if (replaceByRegExprInto(text, tag.BeginTag, tag.EndTag, tag.RegExpr,
                                 isCaseSensitiveSwitch(tag.RegExprCase), spare, &matches))
            text.swap(spare);
        if (progress)
            progress(index, matches);
    }
}
