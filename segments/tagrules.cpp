/*
 * Finds the stretches of a text that lie between a code's begin and end tag, for two uses. For the
 * statistics each pair goes to a callback, found by plain string search when both tags are given
 * and by the regex engine when one is empty, and the engine's errors pass through to the caller.
 * For highlighting the engine searches ignoring case, and its errors come back as a message beside
 * the matches.
 */
#include "segments/tagrules.h"

#include "regex/regexdialect.h"
#include "regex/regexengine.h"
#include "segments/textrange.h"
#include "text/apperror.h"
#include "text/lines.h"

using namespace Qt::StringLiterals;

namespace {

HighlightMatches matchesOf(const QString& text, const QString& expression) {
    HighlightMatches matches;
    RegexEngine engine;
    engine.setExpression(expression);
    engine.setCaseInsensitive(true);
    bool more = false;
    try {
        // A failure of this first search gives a fixed message and no matches; a failure further
        // on keeps the matches found so far and passes on the engine's own message.
        more = engine.exec(text);
    } catch (const AppError&) {
        matches.message = {MessageKind::Plain, u"Regular Expression Error!"_s};
        return matches;
    }
    while (more) {
        const TextRange match = matchRange(engine);
        matches.found.emplace_back(int(match.from), int(match.to));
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
    return literalPairExpression(code.BeginTag, code.EndTag);
}

QString highlightPairExpression(const TTagInfo& code) {
    return literalPairExpression(code.BeginTag, code.EndTag);
}

void forEachTagPair(const QString& text, const TTagInfo& code,
                    const std::function<void(const SegmentSpan&)>& add) {
    const QString& begin = code.BeginTag;
    const QString& end = code.EndTag;
    if (!begin.isEmpty() && !end.isEmpty()) {
        // Both tags literal: the pairs the expression finds, without an engine whose program
        // a long tag could outgrow. A begin tag without an end tag after it has no pair, and
        // then neither has any later one.
        for (qsizetype start = text.indexOf(begin); start >= 0;) {
            // With the tags "[a]" and "[/a]" in "x[a]hi[/a]", start is 1, textStart 4, textEnd 6
            // and pairEnd 10: the pair lies at [1, 10) and its text at [4, 6).
            const qsizetype textStart = start + begin.size();
            const qsizetype textEnd = text.indexOf(end, textStart);
            if (textEnd < 0)
                return;
            const qsizetype pairEnd = textEnd + end.size();
            add({{start, pairEnd},
                 {textStart, textEnd},
                 !trimBlankView(QStringView(text).sliced(textStart, textEnd - textStart))
                      .isEmpty()});
            // Going on behind the end tag keeps pairs from overlapping: a begin tag inside a
            // segment is part of its text and opens no pair of its own.
            start = text.indexOf(begin, pairEnd);
        }
        return;
    }
    RegexEngine engine;
    engine.setExpression(statisticsPairExpression(code));
    for (bool found = engine.exec(text); found; found = engine.execNext()) {
        const TextRange pair = matchRange(engine, 0);
        const TextRange text = matchRange(engine, 1);
        add({pair, text, !trimBlankView(engine.matchView(1)).isEmpty()});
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
        // The search runs over an empty text, so the answer depends on the tags alone and needs no
        // document.
        engine.exec(QString());
    } catch (const AppError& error) {
        return error.message();
    }
    return std::nullopt;
}
