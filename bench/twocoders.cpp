#include "bench/twocoders.h"

#include "bench/corpus.h"
#include "cli/clirunner.h"
#include "segments/codeddocument.h"
#include "segments/tagwriter.h"

#include <algorithm>

using namespace Qt::StringLiterals;

TwoCopies twoCoderCopies(int codes, int megabytes, int segments) {
    const TTagArray tags = corpusCodeTable(codes);
    TwoCopies two{syntheticTranscript(megabytes, segments, codes), {}};
    const CodedDocument coded = codeDocument(tags, u"first.txt"_s, two.first, cliRunner());
    QList<TagSpan> spans;
    qsizetype i = 0;
    for (const CodedSegment& segment : coded.segments) {
        ++i;
        if (i % 7 == 0) {
            spans.append({std::max<qint64>(0, segment.points.start - 40), segment.points.start - 20,
                          (segment.code + 1) % codes});
            continue;
        }
        const qint64 shift = i % 3 == 0 ? 3 : 0;
        spans.append({segment.points.start + shift,
                      std::max(segment.points.start + shift + 1, segment.points.end - shift),
                      segment.code});
    }
    two.second = textWithTags(plainText(coded), spans, tags);
    return two;
}

namespace {

QString endTagsTwice(const QString& text) {
    QString doubled;
    doubled.reserve(text.size() + text.size() / 10);
    qsizetype copied = 0;
    for (qsizetype at = text.indexOf(u"</C"_s); at >= 0; at = text.indexOf(u"</C"_s, copied)) {
        const qsizetype end = text.indexOf(u'>', at) + 1;
        doubled += QStringView(text).sliced(copied, end - copied);
        doubled += QStringView(text).sliced(at, end - at);
        copied = end;
    }
    doubled += QStringView(text).sliced(copied);
    return doubled;
}

} // namespace

TwoCopies withStrayTags(const TwoCopies& copies) {
    return {endTagsTwice(copies.first), endTagsTwice(copies.second)};
}
