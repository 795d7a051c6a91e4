#include "exchange/delimited.h"

#include "text/apperror.h"

#include <QIODevice>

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

void DelimitedTable::append(QStringView text) {
    const qsizetype used = m_buffer.size();
    m_buffer.resize(used + m_encoder.requiredSpace(text.size()));
    char* end = m_encoder.appendToBuffer(m_buffer.data() + used, text);
    m_buffer.truncate(end - m_buffer.constData());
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
    const bool quoted = csv && std::any_of(text.begin(), text.end(), special);
    if (quoted)
        m_buffer.append('"');
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!special(c) || (csv && c != u'"'))
            continue;
        append(text.sliced(run, i - run));
        run = i + 1;
        if (csv) {
            m_buffer.append("\"\"");
            continue;
        }
        switch (c.unicode()) {
        case u'\\':
            m_buffer.append("\\\\");
            break;
        case u'\t':
            m_buffer.append("\\t");
            break;
        case u'\r':
            m_buffer.append("\\r");
            break;
        default:
            m_buffer.append("\\n");
        }
    }
    append(text.sliced(run));
    if (quoted)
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
