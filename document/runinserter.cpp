#include "document/runinserter.h"

#include "text/codepage.h"
#include "text/lines.h"

#include <QTextDocument>

#include <cstring>

namespace {

// Formats kept for reuse; a linear search over more costs more than it saves.
constexpr qsizetype kMaxCachedFormats = 64;

constexpr qsizetype kMaxSizes = 256;

// Whether every byte is below 0x80 and none is CR or LF; eight bytes at a time.
bool isAsciiWithoutBreaks(QByteArrayView bytes) {
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHigh = 0x8080808080808080ULL;
    // A byte of x is zero exactly when (x - 1) & ~x has its high bit; for ASCII bytes the test
    // is exact.
    const auto hasZero = [](quint64 x) { return ((x - kOnes) & ~x & kHigh) != 0; };
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        if ((word & kHigh) != 0 || hasZero(word ^ (kOnes * '\r')) || hasZero(word ^ (kOnes * '\n')))
            return false;
    }
    for (; i < size; ++i) {
        if (uchar(data[i]) >= 0x80 || data[i] == '\r' || data[i] == '\n')
            return false;
    }
    return true;
}

} // namespace

RunInserter::RunInserter(QTextDocument& document) : m_cursor(QTextCursor(&document)) {
    m_cursor->movePosition(QTextCursor::End);
}

RunInserter::RunInserter(qsizetype capacity) {
    m_plain.reserve(capacity);
}

void RunInserter::startRun(const CharAttributes& attributes) {
    if (!m_started || attributes != m_textAttributes) {
        flush();
        m_textAttributes = attributes;
        m_started = true;
        m_afterCr = false; // a CR of the run before and an LF of this one are two breaks
    }
}

void RunInserter::appendDecoded(QByteArrayView bytes, const NarrowCodePage& decoder,
                                const CharAttributes& attributes) {
    if (bytes.isEmpty())
        return;
    // ASCII other than CR and LF is its own text, without a break: it goes in as it is.
    const bool plain = !m_cursor && decoder.asciiCompatible() && isAsciiWithoutBreaks(bytes);
    if (plain) {
        startRun(attributes);
        m_plain.append(QLatin1StringView(bytes));
        m_afterCr = false;
        return;
    }
    append(decoder.toUnicode(bytes), attributes);
}

void RunInserter::append(QStringView text, const CharAttributes& attributes) {
    if (text.isEmpty())
        return;
    startRun(attributes);
    // Without a document the text goes straight to its place, its breaks written as the
    // run's insertion would make them.
    if (m_cursor)
        m_text += text;
    else
        appendParagraphsCrLf(text, m_plain, m_afterCr);
}

void RunInserter::flush() {
    if (m_text.isEmpty())
        return; // as ever without a document: its text is in place already
    m_cursor->insertText(m_text, formatFor(m_textAttributes));
    m_text.resize(0); // its room kept for the next run
}

QString RunInserter::takeText() {
    flush();
    return std::move(m_plain);
}

double RunInserter::usableSize(double points) {
    if (m_sizes.contains(points))
        return points;
    if (m_sizes.size() < kMaxSizes) {
        m_sizes.append(points);
        return points;
    }
    double nearest = m_sizes.first();
    for (double known : m_sizes) {
        if (qAbs(known - points) < qAbs(nearest - points))
            nearest = known;
    }
    return nearest;
}

// Documents alternate between a few sets of attributes (text, tags, each code's colour); a
// format made once per set spares building and hashing one per run.
const QTextCharFormat& RunInserter::formatFor(const CharAttributes& attributes) {
    for (const auto& [known, format] : m_formats) {
        if (known == attributes)
            return format;
    }
    if (m_formats.size() >= kMaxCachedFormats)
        m_formats.removeFirst();
    m_formats.append({attributes, formatOf(attributes)});
    return m_formats.last().second;
}
