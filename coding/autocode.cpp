#include "coding/autocode.h"

#include "coding/codematcher.h"
#include "regex/searchbudget.h"
#include "segments/tagwriter.h"
#include "text/lines.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Wraps the matches of `matcher`, a matcher of `code`, in `text`, whose tags stand at
// `spans`, writing the new text into `out` and the tags of the new text into `outSpans`, the
// written ones included. Returns the number of matches; 0, and both outputs untouched, when
// there is none.
qsizetype wrapMatches(CodeMatcher& matcher, const TTagInfo& code, const QString& text,
                      const TextSpans& spans, QString& out, TextSpans& outSpans) {
    std::vector<TextRange> wraps; // the matches to wrap
    matcher.start(text, spans);
    while (matcher.next())
        wraps.push_back(matcher.match());
    if (wraps.empty())
        return 0;
    const qsizetype size =
        text.size() + qsizetype(wraps.size()) * (code.BeginTag.size() + code.EndTag.size());

    // Growing a string of many megabytes step by step costs more than sizing it first.
    out.resize(0);
    out.reserve(size);
    outSpans.clear();
    outSpans.reserve(spans.size() + 2 * wraps.size());
    const QStringView source(text);
    const auto addSpan = [&outSpans](qsizetype start, qsizetype end) {
        if (end > start)
            outSpans.push_back({start, end});
    };
    qsizetype copied = 0;
    qsizetype span = 0;
    const auto copyTo = [&](qsizetype to) {
        // The tags of the old text up to `to` move by what was written before them.
        const qsizetype shift = out.size() - copied;
        while (span < qsizetype(spans.size()) && spans[span].to <= to) {
            outSpans.push_back({spans[span].from + shift, spans[span].to + shift});
            ++span;
        }
        out += source.sliced(copied, to - copied);
        copied = to;
    };
    for (const TextRange& wrap : wraps) {
        copyTo(wrap.from);
        const qsizetype beginAt = out.size();
        const TextRange match = appendWithTags(out, code, source.sliced(wrap.from, wrap.size()));
        addSpan(beginAt, match.from);
        addSpan(match.to, out.size());
        copied = wrap.to;
    }
    copyTo(text.size());
    return qsizetype(wraps.size());
}

} // namespace

SkippedMatches autoCodeString(const TTagArray& tags, QString& text,
                              const AutoCodeProgress& progress) {
    const SearchBudget budget; // one for all codes of the run
    SkippedMatches skipped(size_t(tags.size()), 0);
    QList<CodeForm> forms;
    forms.reserve(tags.size());
    bool anyExpression = false;
    for (const TTagInfo& tag : tags) {
        forms.append(CodeForm(tag));
        anyExpression = anyExpression || !isBlank(tag.RegExpr);
    }
    if (!anyExpression)
        return skipped;
    // The tags are found once; after that each code's new ones are known where it writes them.
    TextSpans spans = findTagSpans(forms, text);
    // Each code writes into the buffer the code before the last one left behind: fresh
    // memory for a text of many megabytes per code costs more than the search.
    QString spare;
    TextSpans spareSpans;
    for (qsizetype index = 0; index < tags.size(); ++index) {
        if (isBlank(tags[index].RegExpr))
            continue;
        CodeMatcher matcher(tags, forms, index);
        const qsizetype matches = wrapMatches(matcher, tags[index], text, spans, spare, spareSpans);
        skipped[size_t(index)] = matcher.skipped();
        if (matches > 0) {
            text.swap(spare);
            spans.swap(spareSpans);
        }
        if (progress)
            progress(index, matches);
    }
    return skipped;
}

QString ReplaceByRegExpr(const QString& text, const QString& beginTag, const QString& endTag,
                         const QString& expression, bool caseSensitive, qsizetype* matches) {
    TTagInfo tag;
    tag.BeginTag = beginTag;
    tag.EndTag = endTag;
    tag.RegExpr = expression;
    tag.RegExprCase = caseSensitive ? u"true"_s : QString();
    QString result = text;
    if (matches)
        *matches = 0;
    autoCodeString({tag}, result, [matches](qsizetype, qsizetype count) {
        if (matches)
            *matches = count;
    });
    return result;
}
