#include "exchange/delimited.h"

#include "text/apperror.h"
#include "text/utf8.h"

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
    const auto special = [csv](QChar c) {
        return c == u'\r' || c == u'\n' ||
               (csv ? c == u',' || c == u'"' : c == u'\t' || c == u'\\');
    };
    // Straight into the buffer, a stretch between special characters at a time: a table has
    // several fields in every row, and making a QByteArray costs more than most fields.
    const QChar* const end = text.end();
    const QChar* next = std::find_if(text.begin(), end, special);
    if (next == end) {
        appendUtf8(m_buffer, text);
        return;
    }
    if (csv)
        m_buffer.append('"');
    const QChar* stretch = text.begin();
    while (true) {
        appendUtf8(m_buffer, QStringView(stretch, next));
        if (next == end)
            break;
        if (csv) {
            // Inside the quotes only a quote needs doubling.
            if (*next == u'"')
                m_buffer.append('"');
            m_buffer.append(char(next->unicode()));
        } else {
            const QChar c = *next;
            m_buffer.append('\\');
            m_buffer.append(c == u'\t' ? 't' : c == u'\r' ? 'r' : c == u'\n' ? 'n' : '\\');
        }
        stretch = next + 1;
        next = std::find_if(stretch, end, special);
    }
    if (csv)
        m_buffer.append('"');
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
