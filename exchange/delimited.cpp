#include "exchange/delimited.h"

#include "text/apperror.h"

#include <QIODevice>

#include <algorithm>

#include <charconv>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Rows are written out in pieces of about this size, so a large table never stands in
// memory whole.
constexpr qsizetype kBufferSize = 1 << 18;

} // namespace

DelimitedTable::DelimitedTable(TableFormat format, QIODevice& out) : m_format(format), m_out(out) {
    m_buffer.reserve(kBufferSize + 4096);
    m_buffer.append("\xEF\xBB\xBF");
}

void DelimitedTable::separate() {
    if (m_rowStarted)
        m_buffer.append(m_format == TableFormat::Csv ? ',' : '\t');
    m_rowStarted = true;
}

void DelimitedTable::field(QStringView text) {
    separate();
    const bool csv = m_format == TableFormat::Csv;
    const auto special = [csv](char16_t c) {
        return c == u'\r' || c == u'\n' ||
               (csv ? c == u',' || c == u'"' : c == u'\t' || c == u'\\');
    };
    const char16_t* from = reinterpret_cast<const char16_t*>(text.data());
    const char16_t* const end = from + text.size();
    const bool quoted = csv && std::any_of(from, end, special);
    // Encoded by hand straight into the buffer: a table has several fields in every row, and
    // an encoder's call costs more than most fields. At most three bytes a unit, or two for
    // an escaped one, and the quotes.
    const qsizetype used = m_buffer.size();
    m_buffer.resize(used + 3 * text.size() + 2);
    auto* at = reinterpret_cast<unsigned char*>(m_buffer.data() + used);
    if (quoted)
        *at++ = '"';
    while (from < end) {
        char32_t c = *from++;
        if (c < 0x80) {
            if (special(char16_t(c))) {
                if (csv) {
                    if (c == u'"')
                        *at++ = '"';
                } else {
                    *at++ = '\\';
                    c = c == u'\t' ? u't' : c == u'\r' ? u'r' : c == u'\n' ? u'n' : c;
                }
            }
            *at++ = static_cast<unsigned char>(c);
            continue;
        }
        if (c < 0x800) {
            *at++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *at++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
            continue;
        }
        if (QChar::isHighSurrogate(c) && from < end && QChar::isLowSurrogate(*from)) {
            c = QChar::surrogateToUcs4(char16_t(c), *from++);
            *at++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *at++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        } else {
            // A lone half of a pair, as Qt's encoder writes it.
            if (QChar::isSurrogate(c))
                c = QChar::ReplacementCharacter;
            *at++ = static_cast<unsigned char>(0xE0 | (c >> 12));
        }
        *at++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        *at++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    if (quoted)
        *at++ = '"';
    m_buffer.truncate(reinterpret_cast<char*>(at) - m_buffer.constData());
}

void DelimitedTable::field(qint64 number) {
    separate();
    // Straight into the buffer: a table has a few numbers in every row.
    char digits[24];
    const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), number);
    m_buffer.append(digits, end - digits);
}

void DelimitedTable::endRow() {
    m_buffer.append("\r\n");
    m_rowStarted = false;
    flushIfFull();
}

void DelimitedTable::flushIfFull() {
    if (m_buffer.size() < kBufferSize)
        return;
    if (m_out.write(m_buffer) != m_buffer.size())
        throw AppError(u"Cannot write the table. %1"_s.arg(m_out.errorString()));
    m_buffer.resize(0);
}

void DelimitedTable::finish() {
    if (!m_buffer.isEmpty() && m_out.write(m_buffer) != m_buffer.size())
        throw AppError(u"Cannot write the table. %1"_s.arg(m_out.errorString()));
    m_buffer.resize(0);
}
