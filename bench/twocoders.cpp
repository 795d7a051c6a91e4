#include "bench/twocoders.h"

#include "bench/corpus.h"
#include "cli/clirunner.h"
#include "exchange/tagwriter.h"
#include "segments/codeddocument.h"

#include <algorithm>

using namespace Qt::StringLiterals;

TwoCopies twoCoderCopies(int codes) {
    const TTagArray tags = corpusCodeTable(codes);
    TwoCopies two{syntheticTranscript(10, 100'000, codes), {}};
    const CodedDocument coded = codeDocument(tags, u"first.txt"_s, two.first, cliRunner());
    QList<TagSpan> spans;
    qsizetype i = 0;
    for (const CodedSegment& segment : coded.segments) {
        ++i;
        if (i % 7 == 0) {
            spans.append({std::max<qint64>(0, segment.start - 40), segment.start - 20,
                          (segment.code + 1) % codes});
            continue;
        }
        const qint64 shift = i % 3 == 0 ? 3 : 0;
        spans.append({segment.start + shift,
                      std::max(segment.start + shift + 1, segment.end - shift), segment.code});
    }
    two.second = textWithTags(plainText(coded), spans, tags);
    return two;
}
