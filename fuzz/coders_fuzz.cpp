// libFuzzer target: coders' copies of one text. Input: the codes as UTF-8 lines "BEGIN END"
// (a line without a space is the name X of the tags <X> and </X>; at most four, two plain
// ones when there are none), then a NUL byte, then two or three copies apart by NUL bytes.
// Tags that can be read in the characters around each other are left out (see
// tagsStandApart). Oracles: copies are lined up exactly when their shared texts are the
// same, one final line break that only some end with apart, else refused with an AppError; the
// agreement figures add up and lie in their ranges; the merged coding written as tags and the first
// copy edited with it (as the command line's merge and the window's Merge Coding From both edit it)
// each read again as the shared text, each code covering exactly what any coder coded with it, with
// no tag that opens or closes no segment left; the command's text and the window's edits are the
// same.
#include "agreement/figures.h"
#include "agreement/mergecoding.h"
#include "agreement/sharedcoding.h"
#include "segments/codeddocument.h"
#include "segments/leftovertags.h"
#include "segments/tagwriter.h"
#include "text/apperror.h"
#include "text/lines.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "oracle failed: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

TTagArray codesOf(const QByteArray& header) {
    TTagArray tags;
    for (const QByteArray& line : header.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.isEmpty() || tags.size() == 4)
            continue;
        TTagInfo tag;
        tag.Name = u"Code %1"_s.arg(tags.size() + 1);
        const qsizetype space = text.indexOf(u' ');
        if (space < 0) {
            tag.BeginTag = u'<' + text + u'>';
            tag.EndTag = u"</"_s + text + u'>';
        } else {
            tag.BeginTag = text.left(space);
            tag.EndTag = text.mid(space + 1);
        }
        // A code list's values are trimmed of blanks and control characters: no tag holds
        // one at either end.
        tag.BeginTag = trimBlank(tag.BeginTag);
        tag.EndTag = trimBlank(tag.EndTag);
        tags.append(tag);
    }
    if (tags.isEmpty()) {
        for (const QString& abbr : {u"A"_s, u"B"_s}) {
            TTagInfo tag;
            tag.Name = abbr;
            tag.BeginTag = u'<' + abbr + u'>';
            tag.EndTag = u"</"_s + abbr + u'>';
            tags.append(tag);
        }
    }
    return tags;
}

// Whether no tag can be read in the characters around another, whatever the text beside
// them: each is written, each first character of a tag is none of the others of any tag, and
// no tag holds another one. Tags that fail this (<AA and A>, or CC beside a text ending in C)
// are read otherwise by any reader; a code list's tags (<ABC>, [D], (/FUT)) pass it. Two
// codes may share a tag.
bool tagsStandApart(const TTagArray& tags) {
    QStringList all;
    for (const TTagInfo& tag : tags)
        all << tag.BeginTag << tag.EndTag;
    QString firsts;
    for (const QString& tag : all) {
        if (tag.isEmpty())
            return false;
        firsts += tag.front();
    }
    for (const QString& tag : all) {
        for (qsizetype i = 1; i < tag.size(); ++i) {
            if (firsts.contains(tag[i]))
                return false;
        }
        for (const QString& other : all) {
            if (other != tag && other.contains(tag))
                return false;
        }
    }
    return true;
}

QString describe(const QList<CodePointRange>& stretches) {
    QStringList parts;
    for (const CodePointRange& s : stretches)
        parts.append(u"%1-%2"_s.arg(s.start).arg(s.end));
    return parts.join(u' ');
}

// `stretches` as the tags written into `text` can hold them: a place between CR and LF is
// the one before the CR, so that no tag splits a line break.
QList<CodePointRange> asWritten(QList<CodePointRange> stretches, const QList<uint>& codePoints) {
    const auto place = [&](qint64 p) {
        return p > 0 && p < codePoints.size() && codePoints[p - 1] == u'\r' &&
                       codePoints[p] == u'\n'
                   ? p - 1
                   : p;
    };
    for (CodePointRange& s : stretches)
        s = {place(s.start), place(s.end)};
    std::sort(stretches.begin(), stretches.end(),
              [](const CodePointRange& a, const CodePointRange& b) { return a.start < b.start; });
    return joinStretches(stretches);
}

void checkFigures(const SharedCoding& shared) {
    const AgreementFigures figures = compareCoders(shared);
    const auto inRange = [](double value, double low, double high) {
        return std::isfinite(value) && value >= low - 1e-9 && value <= high + 1e-9;
    };
    for (const PairFigures& pair : figures.pairs) {
        QList<PairCounts> all = pair.codes;
        all.append(pair.all);
        for (const PairCounts& c : all) {
            if (c.both < 0 || c.firstOnly < 0 || c.secondOnly < 0 || c.neither < 0 ||
                c.both + c.firstOnly + c.secondOnly + c.neither != c.characters)
                fail("the characters of a pair do not add up:",
                     u"%1 + %2 + %3 + %4 of %5"_s.arg(c.both)
                         .arg(c.firstOnly)
                         .arg(c.secondOnly)
                         .arg(c.neither)
                         .arg(c.characters));
            if (c.segmentsMatched < 0 || c.segmentsMatched > c.segmentsFirst ||
                c.segmentsMatched > c.segmentsSecond)
                fail("more segments matched than a coder has");
            if (!inRange(agreementPercent(c), 0, 100))
                fail("agreement outside 0..100 %:", QString::number(agreementPercent(c)));
            if (const std::optional<double> kappa = cohensKappa(c);
                kappa && !inRange(*kappa, -1, 1))
                fail("kappa outside -1..1:", QString::number(*kappa));
        }
    }
    QList<AlphaCounts> alphas = figures.alpha;
    alphas.append(figures.allAlpha);
    for (const AlphaCounts& a : alphas) {
        if (const std::optional<double> alpha = krippendorffsAlpha(a);
            alpha && !inRange(*alpha, -1, 1))
            fail("alpha outside -1..1:", QString::number(*alpha));
    }
}

// Reads `written` again and checks it is the shared `text` with each code covering what any
// coder of `shared` coded with it.
void checkMerged(const char* how, const TTagArray& tags, const QString& written,
                 const QString& text, const SharedCoding& shared, qsizetype leftovers) {
    const CodedDocument again = codeDocument(tags, u"merged"_s, written);
    if (sharedText(tags, again) != text)
        fail(how, u"changed the text:\n%1\ninto\n%2"_s.arg(text, written));
    const SharedCoding read = lineUpCopies(tags, {again});
    if (read.leftoverCounts[0] != leftovers)
        fail(how, u"left %1 tags that open or close no segment, not %2:\n%3"_s
                      .arg(read.leftoverCounts[0])
                      .arg(leftovers)
                      .arg(written));
    const QList<uint> codePoints = text.toUcs4();
    for (qsizetype code = 0; code < tags.size(); ++code) {
        QList<CodePointRange> any;
        for (const CoderCoding& coder : shared.coders)
            any.append(coder.coded.value(code));
        std::sort(any.begin(), any.end(), [](const CodePointRange& a, const CodePointRange& b) {
            return a.start < b.start;
        });
        const QList<CodePointRange> joined = joinStretches(any);
        const QList<CodePointRange> expected = asWritten(joined, codePoints);
        const QList<CodePointRange> found = asWritten(read.coders[0].coded.value(code), codePoints);
        if (found != expected)
            fail(how, u"code %1 covers %2, not %3:\n%4"_s.arg(code + 1).arg(
                          describe(found), describe(expected), written));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    if (parts.size() < 3)
        return 0;
    const TTagArray tags = codesOf(parts[0]);
    if (!tagsStandApart(tags))
        return 0;
    QList<CodedDocument> copies;
    try {
        for (qsizetype i = 1; i < parts.size() && i <= 3; ++i)
            copies.append(codeDocument(tags, u"copy %1"_s.arg(i), QString::fromUtf8(parts[i])));
    } catch (const AppError&) {
        return 0; // tags the code list may not hold
    }
    QStringList texts;
    for (const CodedDocument& copy : copies)
        texts.append(sharedText(tags, copy));
    const bool equal = texts.count(texts[0]) == texts.size();
    // One final line break that ends some copies and not the others is no difference: each
    // text is the shortest one, or it followed by one break, the same in each (a CR followed
    // by an LF is a break of another kind than the CR alone).
    const QString base =
        *std::min_element(texts.begin(), texts.end(),
                          [](const QString& x, const QString& y) { return x.size() < y.size(); });
    QSet<QString> breaks;
    bool apart = true;
    for (const QString& t : std::as_const(texts)) {
        if (!t.startsWith(base)) {
            apart = false;
            break;
        }
        const QString end = t.sliced(base.size());
        if (!end.isEmpty())
            breaks.insert(end);
    }
    const QString end = breaks.isEmpty() ? QString() : *breaks.begin();
    const bool oneBreak = end == u"\r\n"_s || end == u"\n"_s || end == u"\r"_s;
    const bool same = equal || (apart && breaks.size() == 1 && oneBreak &&
                                !(base.endsWith(u'\r') && end.startsWith(u'\n')));
    SharedCoding shared;
    try {
        shared = lineUpCopies(tags, copies);
    } catch (const AppError& error) {
        if (same)
            fail("copies of one text refused:", error.message());
        return 0;
    }
    if (!same)
        fail("copies whose texts differ lined up:", texts.join(u"\n--\n"_s));
    if (!equal) {
        // The break is left out of the shared text; the merges are held to texts that agree.
        if (shared.characters != codePointCount(base))
            fail("the shared text's length is wrong:", QString::number(shared.characters));
        checkFigures(shared);
        return 0;
    }
    const QString& text = texts[0];
    if (shared.characters != codePointCount(text))
        fail("the shared text's length is wrong:", QString::number(shared.characters));
    checkFigures(shared);
    // Taking a tag out of the middle of another's characters can leave a tag in the shared
    // text, which then reads as one: such a text has no coding to compare.
    const CodedDocument plain = codeDocument(tags, u"shared"_s, text);
    if (!plain.tags.isEmpty() || !leftoverTags(tags, plain).isEmpty())
        return 0;

    // A stretch of blanks alone is no segment a code counts: a coder's segment that only a
    // stray tag inside it kept from being blank has nothing a merge could keep. Such texts
    // are passed over.
    const QList<uint> shownPoints = text.toUcs4();
    for (qsizetype code = 0; code < tags.size(); ++code) {
        QList<CodePointRange> any;
        for (const CoderCoding& coder : shared.coders)
            any.append(coder.coded.value(code));
        std::sort(any.begin(), any.end(), [](const CodePointRange& a, const CodePointRange& b) {
            return a.start < b.start;
        });
        for (const CodePointRange& stretch : joinStretches(any)) {
            bool blank = true;
            for (qint64 c = stretch.start; c < stretch.end && c < shownPoints.size() && blank; ++c)
                blank = shownPoints[c] <= 0x20;
            if (blank)
                return 0;
        }
    }
    const QList<TagSpan> merged = mergedCoding(shared);
    checkMerged("merge", tags, textWithTags(text, merged, tags), text, shared, 0);

    QString edited = copies[0].text;
    for (const TagEdit& edit : codingEdits(tags, copies[0], merged)) {
        if (edit.from < 0 || edit.to < edit.from || edit.to > edited.size())
            fail("Merge Coding From edits outside the copy:",
                 u"%1..%2 of %3 units\n%4"_s.arg(edit.from)
                     .arg(edit.to)
                     .arg(edited.size())
                     .arg(copies[0].text));
        edited.replace(edit.from, edit.to - edit.from, edit.text);
    }
    checkMerged("Merge Coding From", tags, edited, text, shared, 0);
    if (editedText(copies[0].text, mergeCopies(tags, copies[0], shared).edits) != edited)
        fail("merge and Merge Coding From give other texts:", edited);
    return 0;
}
