#include "document/runinserter.h"

#include "text/lines.h"

#include <QTextDocument>

namespace {

// Formats kept for reuse; a linear search over more costs more than it saves.
constexpr qsizetype kMaxCachedFormats = 64;

constexpr qsizetype kMaxSizes = 256;

} // namespace

RunInserter::RunInserter(QTextDocument& document) : m_cursor(QTextCursor(&document)) {
    m_cursor->movePosition(QTextCursor::End);
}

RunInserter::RunInserter(qsizetype capacity) {
    m_plain.reserve(capacity);
}

void RunInserter::append(QStringView text, const CharAttributes& attributes) {
    if (text.isEmpty())
        return;
    if (!m_started || attributes != m_textAttributes) {
        flush();
        m_textAttributes = attributes;
        m_started = true;
    }
    m_text += text;
}

void RunInserter::flush() {
    if (m_text.isEmpty())
        return;
    // A run is what one insertion takes: a CR at its end and an LF at the next one's start
    // are two breaks, as they are in the document.
    if (m_cursor)
        m_cursor->insertText(m_text, formatFor(m_textAttributes));
    else
        appendParagraphsCrLf(m_text, m_plain);
    m_text.clear();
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
