// libFuzzer target: a report template filled with a table whose code names come from the
// input. Input: the code names as UTF-8, one per line, then a NUL byte, then the template
// file's bytes (decoded by signature, cut at the first NUL as the program reads it).
// Oracle: the filled report holds every row's code name once more than the template did
// when the template has "{@table}", and as often as the template did when it has none.
#include "stats/html.h"
#include "stats/report.h"
#include "text/codepage.h"
#include "text/lines.h"
#include "text/textdecode.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Line breaks as the report writes them: the template goes through splitLines, and so does
// every value put into it.
QString normalized(const QString& text) {
    return joinLines(splitLines(text));
}

// How a row shows its number and name in the table. Its own line breaks are written as the
// report writes them; it starts with "<" and ends with ">", so no placeholder filled after
// the table can overlap it.
QString rowMarker(qsizetype row, const QString& name) {
    QString marker = u"<td class=\"no\">"_s + QString::number(row) + u"</td><td class=\"n\">"_s +
                     escapeHtml(name) + u"</td>"_s;
    return normalized(marker).chopped(2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const NarrowCodePage western(u"windows-1252"_s);
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    const QByteArrayView namesPart = split < 0 ? QByteArrayView() : input.first(split);
    const QByteArrayView templatePart = split < 0 ? input : input.sliced(split + 1);

    // Every row has segments, so "{@hit}" is the number of rows as "{@item}" is.
    TStatArray stats{{u"A&<"_s, u"<A>...</A>"_s, u"FF\"00"_s, 2, 1, u"x (2) <br>"_s},
                     {u"{@copy}"_s, u"{@table}"_s, u"{@item}"_s, 1, 1, u"{@author}"_s}};
    for (const QByteArray& name : namesPart.toByteArray().split('\n'))
        stats.append(
            {QString::fromUtf8(name), u"<B>...</B>"_s, u"00FF00"_s, 1, 1, u"y (1) <br>"_s});

    QString text = decodeText(templatePart, western);
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    const QStringList templateLines = splitLines(text);
    // The counts, filled first, can complete a row of the template's own.
    QString before = joinLines(templateLines);
    for (const QString& count : {u"{@item}"_s, u"{@hit}"_s}) {
        const qsizetype at = before.indexOf(count);
        if (at >= 0)
            before.replace(at, count.size(), QString::number(stats.size()));
    }
    const QString after = joinLines(fillReportTemplate(templateLines, stats));

    const qsizetype tables = before.contains(u"{@table}"_s) ? 1 : 0;
    for (qsizetype i = 0; i < stats.size(); ++i) {
        // Placeholders filled after the table are looked for in it too: a name holding one
        // may lose it, as the report promises.
        if (stats[i].CodeName.contains(u"{@"_s))
            continue;
        const QString marker = rowMarker(i + 1, stats[i].CodeName);
        const qsizetype expected = before.count(marker) + tables;
        const qsizetype found = after.count(marker);
        if (found != expected) {
            std::fprintf(stderr,
                         "oracle failed: row %lld (%s) is in the report %lld times, not %lld\n",
                         static_cast<long long>(i + 1), marker.toUtf8().constData(),
                         static_cast<long long>(found), static_cast<long long>(expected));
            std::abort();
        }
    }
    return 0;
}
