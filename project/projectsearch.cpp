/*
 * Finds the places in a document's text that match a query, and words the status of the search.
 * searchText first collects bare positions, from RegexEngine for an expression or from
 * QString::indexOf for plain text, and stops at the limit. Only then does it go through the hits
 * once more, in order, to give each its line number and the text around it. Positions are
 * zero-based UTF-16 units; lines count from 1.
 */
#include "project/projectsearch.h"

#include "regex/regexengine.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kContext = 40;

SearchHit hitAt(qsizetype start, qsizetype length) {
    SearchHit hit;
    hit.start = start;
    hit.length = length;
    return hit;
}

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

// Fills the hit's line and the text around it, moving `line` and `lineFrom` on from an
// earlier hit: hits come in order, so the text is scanned for breaks once.
void place(const QString& text, SearchHit& hit, qsizetype& scanned, qsizetype& line,
           qsizetype& lineStart) {
    // Stops at the hit's start and leaves `scanned` there for the next hit, so hits must come in
    // ascending order.
    for (; scanned < hit.start; ++scanned) {
        // A CR directly before an LF is passed over and the LF counts, so CRLF adds one line, as a
        // lone CR does.
        if (text[scanned] == u'\n' || (text[scanned] == u'\r' && (scanned + 1 >= text.size() ||
                                                                  text[scanned + 1] != u'\n'))) {
            ++line;
            lineStart = scanned + 1;
        }
    }
    hit.line = line;
    // With its line starting at 90, a hit at 100 gets 10 characters before it; with the line
    // starting at 0 it gets the 40 from 60 on.
    const qsizetype from = std::max(lineStart, hit.start - kContext);
    hit.before = text.mid(from, hit.start - from);
    hit.match = text.mid(hit.start, hit.length);
    qsizetype to = hit.start + hit.length;
    const qsizetype end = std::min(text.size(), to + kContext);
    while (to < end && !isLineBreak(text[to]))
        ++to;
    hit.after = text.mid(hit.start + hit.length, to - hit.start - hit.length);
}

} // namespace

QList<SearchHit> searchText(const QString& text, const SearchQuery& query, qsizetype limit,
                            bool* cut) {
    QList<SearchHit> hits;
    if (cut)
        *cut = false;
    if (query.text.isEmpty() || text.isEmpty())
        return hits;
    // A place past the limit is looked for, only to say that the list is cut.
    const auto take = [&](qsizetype start, qsizetype length) {
        if (hits.size() == limit) {
            if (cut)
                *cut = true;
            return false;
        }
        hits.append(hitAt(start, length));
        return true;
    };
    if (query.expression) {
        RegexEngine engine;
        engine.setExpression(query.text);
        engine.setCaseInsensitive(!query.matchCase);
        for (bool found = engine.exec(text); found; found = engine.execNext()) {
            // Empty matches are passed over and use up none of the limit. The engine counts
            // positions from 1, a hit from 0.
            if (engine.matchLen() > 0 && !take(engine.matchPos() - 1, engine.matchLen()))
                break;
        }
    } else {
        const Qt::CaseSensitivity sensitivity =
            query.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        // Each search goes on after the end of the last hit, so hits do not overlap: "aa" in
        // "aaaa" is found at 0 and 2.
        for (qsizetype at = text.indexOf(query.text, 0, sensitivity);
             at >= 0 && take(at, query.text.size());
             at = text.indexOf(query.text, at + query.text.size(), sensitivity)) {
        }
    }
    qsizetype scanned = 0;
    qsizetype line = 1;
    qsizetype lineStart = 0;
    for (SearchHit& hit : hits)
        place(text, hit, scanned, line, lineStart);
    return hits;
}

QString searchSummary(qsizetype listed, const QStringList& cutDocuments, qsizetype limit) {
    if (cutDocuments.isEmpty())
        return listed == 1 ? u"1 place found"_s : u"%1 places found"_s.arg(listed);
    QStringList quoted;
    for (const QString& name : cutDocuments.first(std::min<qsizetype>(cutDocuments.size(), 3)))
        quoted.append(u"\u201C%1\u201D"_s.arg(name));
    // Each cut document holds one place more than it lists, at least.
    const QString found = u"At least %1 places found"_s.arg(listed + cutDocuments.size());
    const QString limitText = QString::number(limit);
    if (cutDocuments.size() == 1)
        return u"%1; only the first %2 in %3 are listed"_s.arg(found, limitText, quoted[0]);
    // One arg() call fills the markers in a single pass, so a document name that holds "%1" is not
    // filled in again.
    return u"%1; only the first %2 in each of %3 documents are listed (%4%5)"_s.arg(
        found, limitText, QString::number(cutDocuments.size()), quoted.join(u", "_s),
        cutDocuments.size() > 3 ? u", \u2026"_s : QString());
}
