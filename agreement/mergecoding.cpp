#include "agreement/mergecoding.h"

#include <algorithm>

QList<TagSpan> mergedCoding(const SharedCoding& shared) {
    QList<TagSpan> spans;
    for (const qint32 code : shared.codes) {
        QList<Stretch> all;
        for (const CoderCoding& coder : shared.coders)
            all += coder.coded[code];
        std::sort(all.begin(), all.end(),
                  [](const Stretch& a, const Stretch& b) { return a.start < b.start; });
        for (const Stretch& stretch : joinStretches(std::move(all)))
            spans.append({stretch.start, stretch.end, code});
    }
    return spans;
}
