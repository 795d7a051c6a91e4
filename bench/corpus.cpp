#include "bench/corpus.h"

#include <array>

using namespace Qt::StringLiterals;

QString corpusBeginTag(int index) {
    return u"<C%1>"_s.arg(index);
}

QString corpusEndTag(int index) {
    return u"</C%1>"_s.arg(index);
}

QString syntheticTranscript(int megabytes, int segments, int codes) {
    static const std::array<QString, 6> sentences{
        u"I think it was a good decision for the family."_s,
        u"We moved because the hospital closed its ward."_s,
        u"The first weeks were hard; everything was loud."_s,
        u"My mother lives with us now, 我们很好."_s,
        u"A colleague showed me the market and the bus."_s,
        u"Honestly, the money was never the reason."_s,
    };
    const qsizetype target = qsizetype(megabytes) * 1000 * 1000;
    const qsizetype perSegment = target / segments;
    QString text;
    text.reserve(target + 4096);
    for (int s = 0; s < segments; ++s) {
        const qsizetype segmentStart = text.size();
        const int code = s % codes;
        const QString& sentence = sentences[size_t(s) % sentences.size()];
        text += codes == 1 ? u"<A>"_s : corpusBeginTag(code);
        text += sentence;
        text += codes == 1 ? u"</A>"_s : corpusEndTag(code);
        // Filler up to this segment's share, with a line break now and then.
        int filler = 0;
        while (text.size() - segmentStart < perSegment) {
            text += u' ';
            text += sentences[size_t(s + ++filler) % sentences.size()];
        }
        if (s % 3 == 2)
            text += u"\r\n"_s;
    }
    return text;
}

TTagArray corpusCodeTable(int codes) {
    static const char16_t* const words[] = {u"good",   u"family", u"hospital", u"loud",
                                            u"mother", u"market", u"money",    u"we"};
    TTagArray tags;
    for (int i = 0; i < codes; ++i) {
        TTagInfo tag;
        tag.Name = u"Code %1"_s.arg(i);
        tag.Abbr = u"C%1"_s.arg(i);
        tag.BeginTag = corpusBeginTag(i);
        tag.EndTag = corpusEndTag(i);
        tag.Color = 0x101010 * (i % 15) + 0x0000C0;
        tag.ColorText = tag.Color.rrggbb();
        tag.RegExpr = u"\\b"_s + QString::fromUtf16(words[i % 8]) + u"\\b"_s;
        tags.append(tag);
    }
    return tags;
}
