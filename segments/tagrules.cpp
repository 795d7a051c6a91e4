#include "segments/tagrules.h"

#include "regex/regexengine.h"
#include "text/apperror.h"
#include "text/lines.h"

using namespace Qt::StringLiterals;

namespace {

// The shortest text between the two, "." matching every character.
const QString kShortestText = u"(.*?)"_s;

HighlightMatches matchesOf(const QString& text, const QString& expression) {
    HighlightMatches matches;
    RegexEngine engine;
    engine.setExpression(expression);
    engine.setCaseInsensitive(true);
    bool more = false;
    try {
        more = engine.exec(text);
    } catch (const AppError&) {
        matches.message = {MessageKind::Plain, u"Regular Expression Error!"_s};
        return matches;
    }
    while (more) {
        matches.found.emplace_back(int(engine.matchPos() - 1),
                                   int(engine.matchPos() - 1 + engine.matchLen()));
        try {
            more = engine.execNext();
        } catch (const AppError& error) {
            matches.message = {MessageKind::Error, error.message()};
            more = false;
        }
    }
    return matches;
}

} // namespace

QString statisticsPairExpression(const TTagInfo& code) {
    QString head = code.BeginTag;
    if (head.contains(u'(')) {
        head.replace(u'(', u"\\("_s);
        head.replace(u')', u"\\)"_s);
    }
    return head + kShortestText + code.EndTag;
}

QString highlightPairExpression(const TTagInfo& code) {
    return code.BeginTag + kShortestText + code.EndTag;
}

void forEachTagPair(const QString& text, const TTagInfo& code,
                    const std::function<void(const SegmentSpan&)>& add) {
    RegexEngine engine;
    engine.setExpression(statisticsPairExpression(code));
    for (bool found = engine.exec(text); found; found = engine.execNext()) {
        // The engine counts from 1.
        const qsizetype start = engine.matchPos(0) - 1;
        const qsizetype textStart = engine.matchPos(1) - 1;
        const qsizetype textEnd = textStart + engine.matchLen(1);
        add({start, textStart, textEnd, start + engine.matchLen(0),
             !trimBlankView(engine.matchView(1)).isEmpty()});
    }
}

void CollectSegmentSpans(const QString& text, const TTagInfo& code, QList<SegmentSpan>& spans) {
    forEachTagPair(text, code, [&spans](const SegmentSpan& span) { spans.append(span); });
}

HighlightMatches highlightPairs(const QString& text, const TTagInfo& code) {
    if (isBlank(code.BeginTag))
        return {};
    return matchesOf(text, highlightPairExpression(code));
}

HighlightMatches angleBracketStretches(const QString& text) {
    return matchesOf(text, u"<.*?>"_s);
}

std::optional<QString> highlightPairError(const TTagInfo& code) {
    if (isBlank(code.BeginTag))
        return std::nullopt;
    RegexEngine engine;
    engine.setExpression(highlightPairExpression(code));
    try {
        engine.exec(QString());
    } catch (const AppError& error) {
        return error.message();
    }
    return std::nullopt;
}
