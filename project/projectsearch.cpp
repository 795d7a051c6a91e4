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
    for (; scanned < hit.start; ++scanned) {
        if (text[scanned] == u'\n' || (text[scanned] == u'\r' && (scanned + 1 >= text.size() ||
                                                                  text[scanned + 1] != u'\n'))) {
            ++line;
            lineStart = scanned + 1;
        }
    }
    hit.line = line;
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

QList<SearchHit> searchText(const QString& text, const SearchQuery& query, qsizetype limit) {
    QList<SearchHit> hits;
    if (query.text.isEmpty() || text.isEmpty())
        return hits;
    if (query.expression) {
        RegexEngine engine;
        engine.setExpression(query.text);
        engine.setCaseInsensitive(!query.matchCase);
        for (bool found = engine.exec(text); found && hits.size() < limit;
             found = engine.execNext()) {
            if (engine.matchLen() > 0)
                hits.append(hitAt(engine.matchPos() - 1, engine.matchLen()));
        }
    } else {
        const Qt::CaseSensitivity sensitivity =
            query.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        for (qsizetype at = text.indexOf(query.text, 0, sensitivity);
             at >= 0 && hits.size() < limit;
             at = text.indexOf(query.text, at + query.text.size(), sensitivity))
            hits.append(hitAt(at, query.text.size()));
    }
    qsizetype scanned = 0;
    qsizetype line = 1;
    qsizetype lineStart = 0;
    for (SearchHit& hit : hits)
        place(text, hit, scanned, line, lineStart);
    return hits;
}
