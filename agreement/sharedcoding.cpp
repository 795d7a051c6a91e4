#include "agreement/sharedcoding.h"

#include "segments/leftovertags.h"
#include "text/apperror.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A stretch of a copy's document left out of its shared text: a segment's tag, or a tag
// that opens or closes no segment.
struct LeftOut {
    qsizetype from = 0;
    qsizetype to = 0;
    bool leftover = false;
};

QList<LeftOut> leftOutOf(const CodedDocument& copy, const QList<TextRange>& leftovers) {
    QList<LeftOut> all;
    all.reserve(copy.tags.size() + leftovers.size());
    qsizetype l = 0;
    for (const TextRange& tag : copy.tags) {
        for (; l < leftovers.size() && leftovers[l].from < tag.from; ++l)
            all.append({leftovers[l].from, leftovers[l].to, true});
        all.append({tag.from, tag.to, false});
    }
    for (; l < leftovers.size(); ++l)
        all.append({leftovers[l].from, leftovers[l].to, true});
    return all;
}

// Walks a copy's shared text as the runs of its document between what is left out.
class SharedRuns {
public:
    SharedRuns(const CodedDocument& copy, const QList<LeftOut>& leftOut)
        : m_text(copy.text), m_leftOut(leftOut) {
        settle();
    }

    bool atEnd() const { return m_at >= m_text.size(); }
    // The rest of the current run, from the current place in the document.
    QStringView run() const { return QStringView(m_text).sliced(m_at, m_runEnd - m_at); }
    qsizetype place() const { return m_at; }
    void advance(qsizetype units) {
        m_at += units;
        settle();
    }

private:
    // Moves past what is left out at the current place and finds where the run ends.
    void settle() {
        while (m_next < m_leftOut.size() && m_leftOut[m_next].from <= m_at) {
            m_at = std::max(m_at, m_leftOut[m_next].to);
            ++m_next;
        }
        m_runEnd = m_next < m_leftOut.size() ? m_leftOut[m_next].from : m_text.size();
    }

    const QString& m_text;
    const QList<LeftOut>& m_leftOut;
    qsizetype m_next = 0;
    qsizetype m_at = 0;
    qsizetype m_runEnd = 0;
};

// Up to 20 characters of the shared text from `runs`' place, line breaks shown.
QString contextAt(SharedRuns runs) {
    QString context;
    while (!runs.atEnd() && context.size() < 20) {
        qsizetype units = std::min<qsizetype>(runs.run().size(), 20);
        // A character of two units is shown whole, never its first half alone.
        if (units < runs.run().size() && runs.run()[units - 1].isHighSurrogate() &&
            runs.run()[units].isLowSurrogate())
            ++units;
        const QStringView piece = runs.run().first(units);
        context += piece;
        runs.advance(piece.size());
    }
    context.replace(u"\r\n"_s, u"\u21B5"_s).replace(u'\r', u'\u21B5').replace(u'\n', u'\u21B5');
    return context;
}

// The UTF-16 place `at` in the copy `name`'s `text` as line and column, both from 1, columns
// in code points.
ErrorPlace placeInCopy(const QString& name, const QString& text, qsizetype at) {
    qsizetype line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < at; ++i) {
        if (text[i] == u'\n' ||
            (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'))) {
            ++line;
            lineStart = i + 1;
        }
    }
    return {
        name, {}, line, codePointCount(QStringView(text).sliced(lineStart, at - lineStart)) + 1};
}

// The code points of the one line break (CR LF, LF or CR) that is all `runs` has left, or 0
// when it has anything else or nothing left.
qint64 finalBreakLeft(SharedRuns runs) {
    QString rest;
    while (!runs.atEnd() && rest.size() <= 2) {
        const QStringView piece = runs.run().first(std::min<qsizetype>(runs.run().size(), 3));
        rest += piece;
        runs.advance(piece.size());
    }
    if (!runs.atEnd())
        return 0;
    return rest == u"\r\n"_s ? 2 : rest == u"\n"_s || rest == u"\r"_s ? 1 : 0;
}

// The final line break one text has and the other lacks: in code points, and which text has it.
struct FinalBreak {
    qint64 aHas = 0; // `a`'s, which `b` lacks
    qint64 bHas = 0; // `b`'s, which `a` lacks
};

// Throws AppError at the first place where the shared texts of `a` and `b` differ. One line
// break that ends one text and not the other is no difference (a text saved from a document
// ends its last line, the document need not): returns it.
FinalBreak requireSameText(const CodedDocument& a, const QList<LeftOut>& aLeftOut,
                           const CodedDocument& b, const QList<LeftOut>& bLeftOut) {
    SharedRuns x(a, aLeftOut);
    SharedRuns y(b, bLeftOut);
    QChar last; // the last character both share
    while (!x.atEnd() && !y.atEnd()) {
        const qsizetype length = std::min(x.run().size(), y.run().size());
        const QStringView first = x.run().first(length);
        const QStringView second = y.run().first(length);
        if (length > 0)
            last = first.back();
        if (first != second) {
            qsizetype same =
                std::mismatch(first.begin(), first.end(), second.begin()).first - first.begin();
            // Two characters that differ in their second unit differ where they start.
            if (same > 0 && first[same - 1].isHighSurrogate())
                --same;
            x.advance(same);
            y.advance(same);
            break;
        }
        x.advance(length);
        y.advance(length);
    }
    if (x.atEnd() && y.atEnd())
        return {};
    // A text that ends in CR and one in CR LF end in breaks of two kinds, not one break apart.
    const auto ownBreak = [last](const SharedRuns& rest) {
        return last == u'\r' && rest.run().startsWith(u'\n') ? 0 : finalBreakLeft(rest);
    };
    if (y.atEnd()) {
        if (const qint64 extra = ownBreak(x))
            return {extra, 0};
    } else if (x.atEnd()) {
        if (const qint64 extra = ownBreak(y))
            return {0, extra};
    }
    const auto where = [](const CodedDocument& copy, const SharedRuns& runs) {
        const QString context = contextAt(runs);
        return u"%1 (%2)"_s.arg(placeText(placeInCopy(copy.name, copy.text, runs.place())),
                                context.isEmpty() ? u"the end of the text"_s
                                                  : u"\"%1\""_s.arg(context));
    };
    throw AppError(u"The copies' texts differ: %1 against %2."_s.arg(where(a, x), where(b, y)));
}

// The tags left in a copy's plain text, in its code points: where each starts, and what all
// of them before it took.
struct LeftoverPlaces {
    std::vector<qint64> starts;
    std::vector<qint64> lengths;
    std::vector<qint64> before; // the code points of the leftovers before each
};

LeftoverPlaces leftoverPlaces(const CodedDocument& copy, const QList<LeftOut>& leftOut) {
    LeftoverPlaces places;
    qint64 plain = 0;
    qint64 taken = 0;
    qsizetype at = 0;
    for (const LeftOut& range : leftOut) {
        plain += codePointCount(QStringView(copy.text).sliced(at, range.from - at));
        at = range.to;
        if (range.leftover) {
            const qint64 length =
                codePointCount(QStringView(copy.text).sliced(range.from, range.to - range.from));
            places.starts.push_back(plain);
            places.lengths.push_back(length);
            places.before.push_back(taken);
            plain += length;
            taken += length;
        }
    }
    return places;
}

// The place in the shared text of the plain text's code point `p`: what the leftover tags
// before it took, taken off. A search, not a walk: a copy may hold a leftover on every line.
qint64 sharedPlace(const LeftoverPlaces& leftovers, qint64 p) {
    const auto after = std::lower_bound(leftovers.starts.begin(), leftovers.starts.end(), p);
    if (after == leftovers.starts.begin())
        return p;
    const size_t last = size_t(after - leftovers.starts.begin()) - 1;
    return p - leftovers.before[last] -
           std::min(leftovers.lengths[last], p - leftovers.starts[last]);
}

qsizetype lineOf(const QString& text, qsizetype at) {
    qsizetype line = 1;
    for (qsizetype i = 0; i < at; ++i) {
        if (text[i] == u'\n' ||
            (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
            ++line;
    }
    return line;
}

} // namespace

QList<CodePointRange> joinStretches(QList<CodePointRange> sorted) {
    qsizetype kept = 0;
    for (const CodePointRange& stretch : std::as_const(sorted)) {
        if (stretch.end <= stretch.start)
            continue;
        if (kept > 0 && stretch.start <= sorted[kept - 1].end)
            sorted[kept - 1].end = std::max(sorted[kept - 1].end, stretch.end);
        else
            sorted[kept++] = stretch;
    }
    sorted.resize(kept);
    return sorted;
}

SharedCoding lineUpCopies(const TTagArray& tags, const QList<CodedDocument>& copies,
                          WorkRunner& runner) {
    SharedCoding shared;
    for (qsizetype i = 0; i < tags.size(); ++i) {
        if (!tags[i].Name.isEmpty() && !tags[i].isSeparator())
            shared.codes.append(qint32(i));
    }
    const qsizetype count = copies.size();
    QList<QList<LeftOut>> leftOut(count);
    shared.leftoverCounts.resize(count);
    shared.leftoverLines.resize(count);
    runner.parallelFor(count, [&](qsizetype c) {
        const QList<TextRange> leftovers = leftoverTags(tags, copies[c]);
        leftOut[c] = leftOutOf(copies[c], leftovers);
        shared.leftoverCounts[c] = leftovers.size();
        shared.leftoverLines[c] =
            leftovers.isEmpty() ? 0 : lineOf(copies[c].text, leftovers.front().from);
    });
    // Copy 0 is counted while the others are compared with it.
    std::vector<FinalBreak> breaks(static_cast<size_t>(count)); // with copy 0's text
    runner.parallelFor(count, [&](qsizetype c) {
        if (c > 0) {
            breaks[size_t(c)] = requireSameText(copies[0], leftOut[0], copies[c], leftOut[c]);
            return;
        }
        for (SharedRuns runs(copies[0], leftOut[0]); !runs.atEnd(); runs.advance(runs.run().size()))
            shared.characters += codePointCount(runs.run());
    });
    // Only one final break may stand apart: copy 0's, lacking in some copies, or one that some
    // copies have beyond copy 0, the same in each; never texts two breaks apart.
    const auto lacking =
        std::find_if(breaks.begin(), breaks.end(), [](const FinalBreak& b) { return b.aHas > 0; });
    const auto beyond =
        std::find_if(breaks.begin(), breaks.end(), [](const FinalBreak& b) { return b.bHas > 0; });
    if (beyond != breaks.end()) {
        const qsizetype b = beyond - breaks.begin();
        const auto apart = [&](qsizetype other) {
            throw AppError(
                u"The copies' texts differ: \"%1\" and \"%2\" end in other line breaks."_s.arg(
                    copies[other].name, copies[b].name));
        };
        if (lacking != breaks.end()) {
            requireSameText(copies[lacking - breaks.begin()], leftOut[lacking - breaks.begin()],
                            copies[b], leftOut[b]);
            apart(lacking - breaks.begin());
        }
        for (qsizetype c = b + 1; c < count; ++c) {
            if (breaks[size_t(c)].bHas == 0)
                continue;
            const FinalBreak between =
                requireSameText(copies[b], leftOut[b], copies[c], leftOut[c]);
            if (between.aHas > 0 || between.bHas > 0)
                apart(c);
        }
    }
    // A final break that not every copy has is not shared, whichever copy comes first; a
    // segment reaching into it ends at the shared text's end.
    if (lacking != breaks.end())
        shared.characters -= lacking->aHas;
    const auto clipped = [end = shared.characters](qint64 place) { return std::min(place, end); };
    shared.coders.resize(count);
    runner.parallelFor(count, [&](qsizetype c) {
        const LeftoverPlaces leftovers =
            shared.leftoverCounts[c] > 0 ? leftoverPlaces(copies[c], leftOut[c]) : LeftoverPlaces();
        CoderCoding& coder = shared.coders[c];
        coder.segments.resize(tags.size());
        for (const CodedSegment& segment : copies[c].segments) {
            if (!segment.counted)
                continue;
            const CodePointRange stretch =
                leftovers.starts.empty()
                    ? CodePointRange{segment.points.start, segment.points.end}
                    : CodePointRange{sharedPlace(leftovers, segment.points.start),
                                     sharedPlace(leftovers, segment.points.end)};
            coder.segments[segment.code].append({clipped(stretch.start), clipped(stretch.end)});
        }
        coder.coded.resize(tags.size());
        for (qsizetype code = 0; code < tags.size(); ++code) {
            QList<CodePointRange>& segments = coder.segments[code];
            std::stable_sort(
                segments.begin(), segments.end(),
                [](const CodePointRange& a, const CodePointRange& b) { return a.start < b.start; });
            coder.coded[code] = joinStretches(segments);
        }
    });
    return shared;
}

QString sharedText(const TTagArray& tags, const CodedDocument& copy) {
    const QList<LeftOut> leftOut = leftOutOf(copy, leftoverTags(tags, copy));
    QString text;
    for (SharedRuns runs(copy, leftOut); !runs.atEnd(); runs.advance(runs.run().size()))
        text += runs.run();
    return text;
}
