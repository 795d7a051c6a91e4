/*
 * Builds a page of coded segments in two phases. add() turns each chosen segment into HTML at once
 * and appends it to the buffer of its code; finish() writes the head, a summary, a section for
 * each filled buffer and the foot to the device. The buffers and the last-document marks are
 * indexed by position in the code table given to the constructor, so a segment's code must be an
 * index into that table. finish() belongs after the last add(), as it writes what has gathered so
 * far and clears nothing.
 */
#include "stats/codereport.h"

#include "stats/html.h"
#include "text/apperror.h"
#include "text/utf8.h"

#include <QIODevice>

using namespace Qt::StringLiterals;

namespace {

// Colours stay on paper, and a quotation or a heading is never parted from what follows it
// at a page break.
constexpr char kHead[] = R"(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>Coded segments</title>
<style>
body { font-family: sans-serif; line-height: 1.4; color: #000; background: #fff;
       max-width: 48em; margin: 2em auto; padding: 0 1em; }
h2 { border-left: 0.4em solid; padding-left: 0.4em; margin-top: 2em;
     break-after: avoid; page-break-after: avoid; }
h3 { font-size: 1em; color: #444; margin: 1.2em 0 0.4em; break-after: avoid;
     page-break-after: avoid; }
blockquote { margin: 0 0 0.8em; padding: 0.2em 0.8em; border-left: 3px solid #bbb;
             break-inside: avoid; page-break-inside: avoid; }
blockquote p { white-space: pre-wrap; margin: 0.2em 0; }
blockquote footer { color: #555; font-size: 0.85em; }
p.memo { white-space: pre-wrap; font-style: italic; color: #444; margin: 0 0 0.6em; }
@media print {
  body { max-width: none; margin: 0; padding: 0; }
  * { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
</style>
</head>
<body>
<h1>Coded segments</h1>
)";

constexpr char kFoot[] = "</body>\n</html>\n";

QString counted(qsizetype count, const QString& one, const QString& many) {
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

} // namespace

// The marks start at -1, which no document has because numbers count from 0, so a code's first
// segment gets a document heading.
CodeReport::CodeReport(QIODevice& out, const TTagArray& tags)
    : m_out(out), m_tags(tags), m_quotations(size_t(tags.size())),
      m_lastDocument(size_t(tags.size()), -1) {}

void CodeReport::add(const CodedDocument& document, const QList<qsizetype>& kept,
                     const QString& memo) {
    // Counted before the early return, so a document without chosen segments still enters the
    // total: three documents, one of them without any, give "2 of 3 documents".
    const qsizetype number = m_documents++;
    if (kept.isEmpty())
        return;
    ++m_documentsWithSegments;
    m_segments += kept.size();
    const QString name = escapeHtml(document.name);
    for (const qsizetype index : kept) {
        const CodedSegment& segment = document.segments[index];
        QByteArray& html = m_quotations[size_t(segment.code)];
        // One heading per document and code, even when codes alternate: for codes 0, 1, 0 in
        // document 3, the third segment finds the mark 3 and goes under the heading already there.
        if (m_lastDocument[size_t(segment.code)] != number) {
            m_lastDocument[size_t(segment.code)] = number;
            html += "<h3>";
            appendUtf8(html, name);
            html += "</h3>\n";
            if (!memo.isEmpty()) {
                html += "<p class=\"memo\">";
                appendUtf8(html, escapeHtml(memo));
                html += "</p>\n";
            }
        }
        html += "<blockquote><p>";
        appendUtf8(html, escapeHtml(segmentText(document, segment)));
        html += "</p><footer>";
        appendUtf8(html, name);
        html += ", line " + QByteArray::number(segment.line);
        html += "</footer></blockquote>\n";
    }
}

void CodeReport::finish() {
    const auto write = [this](QByteArrayView bytes) {
        // A short write counts as a failure too; what earlier calls wrote is not taken back here.
        if (m_out.write(bytes.data(), bytes.size()) != bytes.size())
            throw AppError(u"Cannot write the code report. %1"_s.arg(m_out.errorString()));
    };
    // A byte view made from a char array ends at the first NUL, so the terminator stays out of the
    // page.
    write(kHead);
    QByteArray html;
    appendUtf8(html, m_segments == 0 ? u"<p>No segment was found in %1.</p>\n"_s.arg(
                                           counted(m_documents, u"document"_s, u"documents"_s))
                                     : u"<p>%1 in %2 of %3.</p>\n"_s.arg(
                                           counted(m_segments, u"segment"_s, u"segments"_s),
                                           QString::number(m_documentsWithSegments),
                                           counted(m_documents, u"document"_s, u"documents"_s)));
    write(html);
    for (qsizetype code = 0; code < m_tags.size(); ++code) {
        const QByteArray& quotations = m_quotations[size_t(code)];
        if (quotations.isEmpty())
            continue;
        html = "<section>\n<h2 style=\"color:#";
        html += m_tags[code].Color.rrggbb().toLatin1();
        html += "\">";
        appendUtf8(html, escapeHtml(m_tags[code].Name));
        html += "</h2>\n";
        write(html);
        write(quotations);
        write("</section>\n");
    }
    write(kFoot);
}
