// libFuzzer target: random bytes as a report template, filled with a small table.
#include "stats/report.h"
#include "text/codepage.h"
#include "text/lines.h"
#include "text/textdecode.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const NarrowCodePage western(u"windows-1252"_s);
    static const TStatArray stats{
        {u"A&<"_s, u"<A>...</A>"_s, u"FF\"00"_s, 2, 1, u"x (2) <br>"_s},
        {u"B"_s, u"B>...B"_s, u"00FF00"_s, 0, 0, QString()},
        {u"{@copy}"_s, u"{@table}"_s, u"{@item}"_s, 1, 1, u"{@author}"_s}};
    QString text =
        decodeText(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), western);
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    const QStringList lines = fillReportTemplate(splitLines(text), stats);
    (void)joinLines(lines);
    return 0;
}
