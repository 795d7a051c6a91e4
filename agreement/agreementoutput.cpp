/*
 * Turns agreement figures and coder differences into two CSV tables and one HTML page. The two
 * table writers fill a DelimitedTable field by field, close each row with endRow and call finish
 * once after the last row. The page is built whole in a byte array and handed to the device in a
 * single write. Its coloured text comes from a sweep over the boundaries of the coders' stretches,
 * with a piece of text written between two neighbouring places. Codes and coders are passed as
 * indexes, so shared.codes, the figures and coderNames have to be in matching order.
 */
#include "agreement/agreementoutput.h"

#include "exchange/delimited.h"
#include "stats/html.h"
#include "text/apperror.h"
#include "text/utf8.h"

#include <QIODevice>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// QString::number ignores the locale, so the decimal mark stays a dot and cannot clash with the
// commas of the CSV.
QString percent(double value) {
    return QString::number(value, 'f', 2);
}

// Writes eleven fields in the order of the header row in writeAgreementTable, from "characters" to
// "segments_matched". A column added or moved in one place must be added or moved in the other.
void countFields(DelimitedTable& table, const PairCounts& counts, const AlphaCounts& alpha) {
    table.field(counts.characters);
    table.field(counts.both);
    table.field(counts.firstOnly);
    table.field(counts.secondOnly);
    table.field(counts.neither);
    table.field(percent(agreementPercent(counts)));
    table.field(fourDecimals(cohensKappa(counts)));
    table.field(fourDecimals(krippendorffsAlpha(alpha)));
    table.field(counts.segmentsFirst);
    table.field(counts.segmentsSecond);
    table.field(counts.segmentsMatched);
}

// Coders are stored from 0 and shown from 1, so the pair (0, 1) reads "1-2".
QString pairName(const PairFigures& pair) {
    return u"%1-%2"_s.arg(pair.first + 1).arg(pair.second + 1);
}

// A refused write gives -1 and a partial one a smaller count. Comparing with the full size catches
// both.
void write(QIODevice& out, const QByteArray& bytes) {
    if (out.write(bytes) != bytes.size())
        throw AppError(u"Cannot write the page. %1"_s.arg(out.errorString()));
}

// The %1 is the line height, which depends on the number of coders and is put in by
// writeAgreementPage.
constexpr char kHead[] = R"(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>Agreement between coders</title>
<style>
body { font-family: sans-serif; color: #000; background: #fff; max-width: 60em;
       margin: 2em auto; padding: 0 1em; }
table { border-collapse: collapse; margin: 0.5em 0 1.5em; }
th, td { border: 1px solid #bbb; padding: 0.15em 0.5em; text-align: right; }
th:first-child, td:first-child { text-align: left; }
.swatch { display: inline-block; width: 1em; height: 0.8em; vertical-align: middle; }
.text { white-space: pre-wrap; line-height: %1em; border-top: 1px solid #bbb;
        padding-top: 0.5em; }
.differ { background: #fff2a8; }
@media print { * { -webkit-print-color-adjust: exact; print-color-adjust: exact; } }
</style>
</head>
<body>
<h1>Agreement between coders</h1>
)";

} // namespace

QString fourDecimals(const std::optional<double>& value) {
    if (!value)
        return u"n/a"_s;
    const QString text = QString::number(*value, 'f', 4);
    // A tiny negative value such as -0.00003 rounds to "-0.0000"; the sign is dropped so that it
    // reads as zero.
    return text == u"-0.0000" ? u"0.0000"_s : text;
}

void writeAgreementTable(QIODevice& out, const TTagArray& tags, const SharedCoding& shared,
                         const AgreementFigures& figures) {
    DelimitedTable table(TableFormat::Csv, out);
    // With two coders there is one pair, whose alpha is already the alpha over all coders. The
    // pair column and the "all" rows would add nothing.
    const bool pairs = shared.coders.size() > 2;
    if (pairs)
        table.field(u"pair");
    for (const char* column :
         {"code", "characters", "both", "first_only", "second_only", "neither", "agreement",
          "kappa", "alpha", "segments_first", "segments_second", "segments_matched"})
        table.field(QString::fromLatin1(column));
    table.endRow();
    for (const PairFigures& pair : figures.pairs) {
        // Runs one round past the last code: that round writes the "(all codes)" row from the
        // sums, and neither shared.codes[i] nor pair.codes[i] may be read in it.
        for (qsizetype i = 0; i <= shared.codes.size(); ++i) {
            const bool all = i == shared.codes.size();
            const PairCounts& counts = all ? pair.all : pair.codes[i];
            if (pairs)
                table.field(pairName(pair));
            table.field(all ? u"(all codes)"_s : tags[shared.codes[i]].Name);
            countFields(table, counts, alphaCountsOf(counts));
            table.endRow();
        }
    }
    if (pairs) {
        for (qsizetype i = 0; i <= shared.codes.size(); ++i) {
            const bool all = i == shared.codes.size();
            const AlphaCounts& alpha = all ? figures.allAlpha : figures.alpha[i];
            table.field(u"all");
            table.field(all ? u"(all codes)"_s : tags[shared.codes[i]].Name);
            table.field(alpha.units);
            // Six empty fields stand in for both, first_only, second_only, neither, agreement and
            // kappa, which are defined for two coders. With the three after alpha for the
            // segments, the row has 13 fields, as many as the header.
            for (int empty = 0; empty < 6; ++empty)
                table.field(QStringView());
            table.field(fourDecimals(krippendorffsAlpha(alpha)));
            for (int empty = 0; empty < 3; ++empty)
                table.field(QStringView());
            table.endRow();
        }
    }
    table.finish();
}

// `places` must be built on the text whose code points the stretches count, and coderNames must
// follow the coder indexes in Difference::coders.
void writeDifferenceTable(QIODevice& out, const TTagArray& tags,
                          const QList<Difference>& differences, const CodePointPlaces& places,
                          const QStringList& coderNames) {
    DelimitedTable table(TableFormat::Csv, out);
    for (const char* column : {"code", "start", "end", "line", "text", "coded_by"})
        table.field(QString::fromLatin1(column));
    table.endRow();
    for (const Difference& difference : differences) {
        table.field(tags[difference.code].Name);
        table.field(difference.stretch.start);
        table.field(difference.stretch.end);
        table.field(qint64(places.lineAt(difference.stretch.start)));
        table.field(places.textOf(difference.stretch));
        QStringList names;
        for (const qsizetype coder : difference.coders)
            names.append(coderNames[coder]);
        table.field(names.join(u"; "_s));
        table.endRow();
    }
    table.finish();
}

void writeAgreementPage(QIODevice& out, const TTagArray& tags, const SharedCoding& shared,
                        const AgreementFigures& figures, const QString& text,
                        const QStringList& coderNames) {
    const qsizetype coders = shared.coders.size();
    QByteArray html =
        QByteArray(kHead).replace("%1", QByteArray::number(1.6 + 0.3 * double(coders)));
    html += "<p>Coders, each a band under the text, the first nearest to it:</p>\n<ol>\n";
    for (const QString& name : coderNames) {
        html += "<li>";
        appendUtf8(html, escapeHtml(name));
        html += "</li>\n";
    }
    html += "</ol>\n";
    for (const PairFigures& pair : figures.pairs) {
        html += "<h2>Coders ";
        appendUtf8(html, pairName(pair));
        html += "</h2>\n<table>\n<tr><th>code</th><th>both</th><th>first only</th><th>second "
                "only</th><th>neither</th><th>agreement %</th><th>kappa</th><th>alpha</th>"
                "<th>segments matched</th></tr>\n";
        for (qsizetype i = 0; i <= shared.codes.size(); ++i) {
            const bool all = i == shared.codes.size();
            const PairCounts& counts = all ? pair.all : pair.codes[i];
            html += "<tr><td>";
            // The row of sums belongs to no single code, so it has no colour swatch.
            if (!all) {
                html += "<span class=\"swatch\" style=\"background:#";
                appendUtf8(html, tags[shared.codes[i]].Color.rrggbb());
                html += "\"></span> ";
            }
            appendUtf8(html, escapeHtml(all ? u"(all codes)"_s : tags[shared.codes[i]].Name));
            html += "</td>";
            for (const qint64 n :
                 {counts.both, counts.firstOnly, counts.secondOnly, counts.neither})
                html += "<td>" + QByteArray::number(n) + "</td>";
            // The first arg call fills %1 to %3 together, and the chained ones then fill %4, %5
            // and %6 in that order.
            appendUtf8(html, u"<td>%1</td><td>%2</td><td>%3</td><td>%4 of %5 and %6</td></tr>\n"_s
                                 .arg(percent(agreementPercent(counts)),
                                      fourDecimals(cohensKappa(counts)),
                                      fourDecimals(krippendorffsAlpha(alphaCountsOf(counts))))
                                 .arg(counts.segmentsMatched)
                                 .arg(counts.segmentsFirst)
                                 .arg(counts.segmentsSecond));
        }
        html += "</table>\n";
    }
    if (coders > 2) {
        appendUtf8(html, u"<p>Alpha over all coders: %1</p>\n"_s.arg(
                             fourDecimals(krippendorffsAlpha(figures.allAlpha))));
    }
    // No line break follows the tag: the text block keeps white space, so a break here would show
    // as an empty line.
    html += "<div class=\"text\">";

    // Every boundary of every coder's stretches, by place: between two, the codes each coder
    // applies stay the same.
    struct Event {
        qint64 at;
        qsizetype coder;
        qsizetype code; // index into shared.codes
        // 1 at a start and -1 at an end; just the sign is read below.
        int change;
    };
    std::vector<Event> events;
    for (qsizetype c = 0; c < coders; ++c) {
        for (qsizetype k = 0; k < shared.codes.size(); ++k) {
            for (const CodePointRange& stretch : shared.coders[c].coded[shared.codes[k]]) {
                events.push_back({stretch.start, c, k, 1});
                events.push_back({stretch.end, c, k, -1});
            }
        }
    }
    // Comparing the place alone is enough. Events at one place are all applied before more text is
    // written, and one coder's stretches of one code do not touch, so their order among themselves
    // changes nothing.
    std::sort(events.begin(), events.end(),
              [](const Event& a, const Event& b) { return a.at < b.at; });
    // applies[c][k] tells whether coder c applies code k at the current point of the sweep.
    std::vector<std::vector<bool>> applies(size_t(coders),
                                           std::vector<bool>(size_t(shared.codes.size()), false));
    // `unit` counts UTF-16 units and `point` code points, both for the same place in the text.
    // They part at the first surrogate pair, so they must move together, which textUpTo sees to.
    qsizetype unit = 0;
    qint64 point = 0;
    // The text up to code point `to`, from where the last piece ended.
    const auto textUpTo = [&](qint64 to) {
        const qsizetype from = unit;
        for (; point < to && unit < text.size(); ++point) {
            // A surrogate pair is one code point of two units. A lone surrogate counts as one code
            // point, as it does in CodePointPlaces.
            const bool pair = text[unit].isHighSurrogate() && unit + 1 < text.size() &&
                              text[unit + 1].isLowSurrogate();
            unit += pair ? 2 : 1;
        }
        return escapeHtml(text.sliced(from, unit - from));
    };
    // Runs one extra round after the last event, with the end of the text as its place, to write
    // the tail. For 10 characters and one stretch [2, 5) the rounds write 0 to 2 plain, 2 to 5 as
    // a span and 5 to 10 plain.
    for (size_t e = 0; e <= events.size();) {
        const qint64 at = e < events.size() ? events[e].at : shared.characters;
        // Nothing lies before a place that has already been reached, such as a stretch that starts
        // at 0, so no empty span is written.
        if (at > point) {
            QStringList shadows;
            QStringList titles;
            bool any = false;
            bool differ = false;
            for (qsizetype c = 0; c < coders; ++c) {
                // White, the page's background, is for a coder without a code here. It still needs
                // a shadow of its own, to cover the part of the next coder's band that lies behind
                // it.
                QString colour = u"#fff"_s;
                QStringList names;
                for (qsizetype k = 0; k < shared.codes.size(); ++k) {
                    if (!applies[size_t(c)][size_t(k)])
                        continue;
                    // Where a coder applies several codes, the band takes the colour of the first
                    // in list order; the title names them all.
                    if (names.isEmpty())
                        colour = u'#' + tags[shared.codes[k]].Color.rrggbb();
                    names.append(tags[shared.codes[k]].Name);
                }
                // Compares the coder's whole set of codes with that of the first coder. If all
                // equal the first, they all equal each other.
                differ = differ || applies[size_t(c)] != applies[0];
                any = any || !names.isEmpty();
                // The shadows lie on top of each other, the first uppermost. Coder 1 reaches 3px
                // down and coder 2 reaches 6px, of which the lower 3px stay visible, so the coders
                // must be added in order.
                shadows.append(u"0 %1px 0 %2"_s.arg(3 * (c + 1)).arg(colour));
                titles.append(u"%1: %2"_s.arg(c + 1).arg(names.isEmpty() ? u"\u2014"_s
                                                                         : names.join(u", "_s)));
            }
            // Moves `unit` and `point` on, so it is called once per piece, whether or not the
            // piece gets a span. The result is already escaped.
            const QString piece = textUpTo(at);
            if (any) {
                // All three values go into one arg call, so a code name that contains "%1" is not
                // taken for a placeholder.
                appendUtf8(html, u"<span%1 style=\"box-shadow:%2\" title=\"%3\">"_s.arg(
                                     differ ? u" class=\"differ\""_s : QString(),
                                     shadows.join(u','), escapeHtml(titles.join(u"; "_s))));
                appendUtf8(html, piece);
                html += "</span>";
            } else {
                appendUtf8(html, piece);
            }
        }
        if (e == events.size())
            break;
        // Applied after the piece before `at` is written, since that piece still belongs to the
        // old state. All events at the place are taken in one go.
        for (; e < events.size() && events[e].at == at; ++e)
            applies[size_t(events[e].coder)][size_t(events[e].code)] = events[e].change > 0;
    }
    appendUtf8(html, textUpTo(shared.characters));
    html += "</div>\n</body>\n</html>\n";
    write(out, html);
}
