#include "highlight/highlight.h"

#include "document/richtext.h"
#include "regex/regexengine.h"
#include "regex/searchbudget.h"
#include "segments/tagrules.h"
#include "text/apperror.h"
#include "text/lines.h"
#include "text/messages.h"
#include "text/workrunner.h"

#include <QFont>
#include <QList>
#include <QTextCharFormat>
#include <QTextDocument>

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <queue>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// A stretch of text and what highlighting gives it. Positions are the editor's, which counts
// in int: half the size of qsizetype pairs matters when an auto-coded transcript holds
// millions of tags.
struct Span {
    int start;
    int end;
    int colour; // index of the code whose colour it takes, -1 for none
    bool small; // 9-point type
};

// A deque gives the memory of the spans applied back while the document's formats grow.
using Spans = std::deque<Span>;

// The spans of highlighting from every expression's matches (see highlightSpans); `codes`
// holds the code of each expression, -1 for the tags.
Spans mergedSpans(std::vector<HighlightMatches>& results, const QList<int>& codes) {
    // Each expression's matches are in order and apart, so its edges (start, end, start,
    // ...) are already sorted: merging the lists beats sorting them all.
    struct Cursor {
        qsizetype expression;
        size_t edge; // 2 × match, + 1 for its end
        int at;
    };
    const auto later = [](const Cursor& a, const Cursor& b) { return a.at > b.at; };
    std::priority_queue<Cursor, std::vector<Cursor>, decltype(later)> next(later);
    const auto edgeAt = [&results](qsizetype expression, size_t edge) {
        const auto& match = results[size_t(expression)].found[edge / 2];
        return edge % 2 == 0 ? match.first : match.second;
    };
    for (qsizetype e = 0; e < qsizetype(results.size()); ++e) {
        HighlightMatches& matches = results[size_t(e)];
        std::erase_if(matches.found, [](const auto& match) { return match.first == match.second; });
        if (!matches.found.empty())
            next.push({e, 0, edgeAt(e, 0)});
    }
    Spans spans;
    std::map<int, int> openCodes; // code index -> how many of its segments hold this place
    int openTags = 0;
    int from = 0;
    while (!next.empty()) {
        const int at = next.top().at;
        const int colour = openCodes.empty() ? -1 : openCodes.rbegin()->first;
        if (at > from && (colour >= 0 || openTags > 0)) {
            if (!spans.empty() && spans.back().end == from && spans.back().colour == colour &&
                spans.back().small == (openTags > 0))
                spans.back().end = at;
            else
                spans.push_back({from, at, colour, openTags > 0});
        }
        while (!next.empty() && next.top().at == at) {
            Cursor cursor = next.top();
            next.pop();
            const int code = codes[cursor.expression];
            const bool opens = cursor.edge % 2 == 0;
            if (code < 0) {
                openTags += opens ? 1 : -1;
            } else if (opens) {
                ++openCodes[code];
            } else if (--openCodes[code] == 0) {
                openCodes.erase(code);
            }
            auto& found = results[size_t(cursor.expression)].found;
            if (++cursor.edge < 2 * found.size()) {
                cursor.at = edgeAt(cursor.expression, cursor.edge);
                next.push(cursor);
            } else {
                std::vector<std::pair<int, int>>().swap(found); // merged: its memory goes
            }
        }
        from = at;
    }
    return spans;
}

// The stretches of `text` to format, in text order and apart from each other: a character
// takes the colour of the last code in table order whose segment holds it (as if each code
// were applied after the ones before it), and 9-point type inside every "<...>". The messages
// of malformed expressions are shown in table order when `report` is true (once per pass: not
// when the text is searched again after an edit).
Spans highlightSpans(const TTagArray& table, const QString& text, bool report, WorkRunner& runner) {
    QList<int> codes; // the code of each search, -1 for the tags
    for (qsizetype i = 0; i < table.size(); ++i) {
        if (!isBlank(table[i].BeginTag))
            codes.append(int(i));
    }
    codes.append(-1);
    // The searches only read the text: two shares of them run beside the owner's turns, each
    // with a step budget of its own where it has a thread of its own.
    std::vector<HighlightMatches> results(size_t(codes.size()));
    const auto searchShare = [&](qsizetype first) {
        const SearchBudget budget;
        for (qsizetype e = first; e < codes.size(); e += 2)
            results[size_t(e)] =
                codes[e] < 0 ? angleBracketStretches(text) : highlightPairs(text, table[codes[e]]);
    };
    // Merging the matches takes a while when there are millions: it runs beside the turns too.
    Spans spans;
    runner.beside([&runner, &searchShare, &results, &codes, &spans] {
        runner.parallelFor(2, searchShare);
        spans = mergedSpans(results, codes);
    });
    if (report) {
        for (const HighlightMatches& matches : results) {
            if (matches.message)
                showMessage(matches.message->first, matches.message->second);
        }
    }
    return spans;
}

// The memory of the spans applied so far stays with the allocator, and the document's
// growing formats (one large array) cannot take it over: handed back to the system now and
// then, it keeps a run with millions of spans from holding both at its end.
constexpr size_t kSpansBetweenTrims = 1 << 18;

void returnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

void HighlightTags(const TTagArray& tags, RichText& editor, WorkRunner& runner,
                   qint64 turnIntervalMs) {
    const SearchBudget budget; // one for every expression of the pass
    // Colouring is a view, not an edit: it builds no undo history.
    struct UndoOff {
        explicit UndoOff(QTextDocument* d) : document(d), was(d->isUndoRedoEnabled()) {
            document->setUndoRedoEnabled(false);
        }
        ~UndoOff() { document->setUndoRedoEnabled(was); }
        QTextDocument* document;
        bool was;
    } undoOff(editor.document());
    // Events run during the pass, and a click there may load another code list: the pass
    // keeps the table it started with (a cheap shared copy).
    const TTagArray table = tags;
    QList<QTextCharFormat> colours;
    for (const TTagInfo& tag : table) {
        QTextCharFormat colour;
        colour.setForeground(toQColor(tag.Color));
        colours.append(colour);
    }
    Turns turns(runner, turnIntervalMs);
    bool report = true;
    // All searches first, then one sweep from the start to the end of the document: the
    // layout then takes in each stretch of changes once, not once per code.
    for (bool done = false; !done; report = false) {
        // The text of a large document takes a while to put together: events run meanwhile.
        // The revision is read first: an edit in a turn while the text is put together makes
        // the text older than any revision read after it.
        const quint64 revision = editor.textRevision();
        const QString text = editor.text([&turns] {
            if (turns.due())
                turns.take();
        });
        Spans spans = highlightSpans(table, text, report, runner);
        done = editor.textRevision() == revision;
        if (!done)
            continue; // typed into while searching: search the new text
        RichText::FormatBatch batch(editor);
        for (; !spans.empty(); spans.pop_front()) {
            const Span& span = spans.front();
            if (turns.due()) {
                batch.yield([&turns] { turns.take(); });
                if (editor.textRevision() != revision) {
                    done = false; // the positions are no longer the text's: start again
                    break;
                }
            }
            QTextCharFormat format = span.colour >= 0 ? colours[span.colour] : QTextCharFormat();
            if (span.small)
                format.setFontPointSize(9);
            batch.apply(span.start, span.end - span.start, format);
            if (spans.size() % kSpansBetweenTrims == 0)
                returnFreedMemory();
        }
    }
}
