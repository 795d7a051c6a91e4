/*
 * Joins the code table, its tree order and its statistics into rows, adds up the segments of each
 * subtree, and prints the rows as an HTML table. codeTreeRows() does the matching and the sums,
 * and writeCodeTreeReport() only formats what it returns. The rows point into the caller's
 * statistics, so that array must outlive them and stay unchanged while they are in use. The page
 * is built whole in memory before the device is touched.
 */
#include "stats/codetreereport.h"

#include "codelist/codetree.h"
#include "stats/html.h"
#include "text/apperror.h"

#include <QIODevice>

using namespace Qt::StringLiterals;

namespace {

// Must pick the same entries as isNamedCode() in the statistics: records are matched to codes by
// position alone, so a different choice would give codes the counts of their neighbours.
bool isCode(const TTagInfo& tag) {
    return !tag.Name.isEmpty() && !tag.isSeparator();
}

constexpr char kStyle[] = R"(<style>
body { font-family: sans-serif; color: #000; background: #fff; margin: 2em; }
table { border-collapse: collapse; }
th, td { border-bottom: 1px solid #ddd; padding: 0.3em 0.6em; text-align: left;
         vertical-align: top; }
td.f, td.co, td.s, th.f, th.co, th.s { text-align: right; }
td.s { font-weight: bold; }
td.n span.d { color: #999; }
@media print { * { -webkit-print-color-adjust: exact; print-color-adjust: exact; } }
</style>
)";

} // namespace

QList<CodeTreeRow> codeTreeRows(const TTagArray& tags, const TStatArray& stats) {
    // The statistics hold one record per named code, in table order.
    QList<const TStatInfo*> statsOf(tags.size(), nullptr);
    // Moves on only at a code: for a table of code, separator, code, records 0 and 1 go to entries
    // 0 and 2. A code left without a record keeps a null pointer and gets no row.
    qsizetype next = 0;
    for (qsizetype i = 0; i < tags.size() && next < stats.size(); ++i) {
        if (isCode(tags[i]))
            statsOf[i] = &stats[next++];
    }
    const QList<CodeTreeEntry> order = codeTreeOrder(tags);
    QList<CodeTreeRow> rows;
    for (const CodeTreeEntry& entry : order) {
        if (statsOf[entry.entry])
            rows.append({entry.entry, entry.depth, statsOf[entry.entry], -1});
    }
    // In tree order a code's sub-codes are the rows right after it that stand deeper.
    for (qsizetype r = rows.size() - 1; r >= 0; --r) {
        qint64 sum = rows[r].stats->Frequency;
        bool below = false;
        for (qsizetype k = r + 1; k < rows.size() && rows[k].depth > rows[r].depth; ++k) {
            // Only direct sub-codes are added, since going from the last row up has already put
            // deeper ones into their totals. With A 5, below it B 2 and D 4, and C 3 below B: C
            // stays at -1, B becomes 5, and A becomes 5 + 5 + 4 = 14.
            if (rows[k].depth == rows[r].depth + 1) {
                sum += rows[k].withSubCodes >= 0 ? rows[k].withSubCodes : rows[k].stats->Frequency;
                below = true;
            }
        }
        if (below)
            rows[r].withSubCodes = sum;
    }
    return rows;
}

void writeCodeTreeReport(QIODevice& out, const TTagArray& tags, const TStatArray& stats,
                         const QString& title, const QString& counted) {
    const QList<CodeTreeRow> rows = codeTreeRows(tags, stats);
    QString page = u"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>"_s +
                   escapeHtml(title) + u"</title>\n"_s + QString::fromUtf8(kStyle) +
                   u"</head>\n<body>\n<h1>"_s + escapeHtml(title) + u"</h1>\n"_s;
    if (!counted.isEmpty())
        page += u"<p class=\"scope\">"_s + escapeHtml(counted) + u"</p>\n"_s;
    page += u"<table>\n<tr><th>Code</th><th>Tags</th><th class=\"f\">Segments</th>"
            u"<th class=\"co\">Texts</th><th class=\"s\">Segments with its sub-codes</th>"
            u"<th>Texts and counts</th></tr>\n"_s;
    for (const CodeTreeRow& row : rows) {
        const TStatInfo& info = *row.stats;
        page += u"<tr><td class=\"n\" style=\"padding-left: %1em\">"_s.arg(0.6 + 1.5 * row.depth);
        if (row.depth > 0)
            page += u"<span class=\"d\">"_s + QString(u'\u2514') + u"</span> "_s;
        // ItemList goes in as it is: FormatItemList() has already escaped its texts and added line
        // breaks, which a second escaping would show as text.
        page += escapeHtml(info.CodeName) + u"</td><td class=\"t\"><font color=\"#"_s +
                escapeHtml(info.ColorHex) + u"\">"_s + escapeAngles(info.TagPair) +
                u"</font></td><td class=\"f\">"_s + QString::number(info.Frequency) +
                u"</td><td class=\"co\">"_s + QString::number(info.Variety) +
                u"</td><td class=\"s\">"_s +
                (row.withSubCodes >= 0 ? QString::number(row.withSubCodes) : QString()) +
                u"</td><td class=\"c\">"_s + info.ItemList + u"</td></tr>\n"_s;
    }
    page += u"</table>\n</body>\n</html>\n"_s;
    // Encoded first because write() counts bytes, and the UTF-8 size differs from the string's
    // length once a character is not ASCII.
    const QByteArray bytes = page.toUtf8();
    if (out.write(bytes) != bytes.size())
        throw AppError(u"Cannot write the code tree report. %1"_s.arg(out.errorString()));
}
