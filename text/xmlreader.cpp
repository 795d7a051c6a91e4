/*
 * Wraps QXmlStreamReader so that tokens pass through next(), which counts the depth and turns
 * refused or malformed input into an AppError. readRoot, nextChild, skip and elementText are loops
 * over next() that stop by token type or by depth. Callers must therefore advance with these
 * methods and not through reader(), or m_depth no longer matches the element the reader stands on.
 */
#include "text/xmlreader.h"

#include "text/apperror.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The encoding a byte order mark or the first character's bytes show, when it is one the
// reader does not take.
QString unreadableEncoding(const QByteArray& bytes) {
    // The lengths are given because the patterns hold zero bytes, at which a plain literal would
    // end.
    if (bytes.startsWith(QByteArrayView("\x00\x00\xFE\xFF", 4)) ||
        bytes.startsWith(QByteArrayView("\x00\x00\x00<", 4)))
        return u"UTF-32"_s;
    // FF FE alone also starts little-endian UTF-16; only the two zero bytes after it tell UTF-32
    // apart.
    if (bytes.startsWith(QByteArrayView("\xFF\xFE\x00\x00", 4)) ||
        bytes.startsWith(QByteArrayView("<\x00\x00\x00", 4)))
        return u"UTF-32"_s;
    return {};
}

bool isUnicodeName(QStringView encoding) {
    for (const auto name : {u"UTF-8", u"UTF8", u"UTF-16", u"UTF-16LE", u"UTF-16BE"}) {
        if (encoding.compare(QStringView(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

AppError xmlError(const ErrorPlace& place, qint64 line, const QString& message) {
    ErrorPlace at = place;
    at.line = line;
    return AppError(std::move(at), message);
}

// The views own nothing: the bytes behind them must outlive the device.
ViewsDevice::ViewsDevice(QList<QByteArrayView> views) : m_views(std::move(views)) {
    open(QIODevice::ReadOnly);
}

qint64 ViewsDevice::bytesAvailable() const {
    // The base class counts what it has already buffered; the loop adds what readData has not
    // handed out. With views of 5 and 4 bytes and m_offset 2 in the first, that is 3 + 4.
    qint64 left = QIODevice::bytesAvailable();
    for (qsizetype view = m_view; view < m_views.size(); ++view)
        left += m_views[view].size() - (view == m_view ? m_offset : 0);
    return left;
}

qint64 ViewsDevice::readData(char* data, qint64 maxSize) {
    qint64 read = 0;
    // One call may span several views. An empty view copies nothing and is stepped over, since its
    // size equals the offset 0.
    while (read < maxSize && m_view < m_views.size()) {
        const QByteArrayView view = m_views[m_view];
        const qint64 n = std::min(maxSize - read, qint64(view.size() - m_offset));
        std::copy_n(view.data() + m_offset, n, data + read);
        read += n;
        m_offset += n;
        if (m_offset == view.size()) {
            ++m_view;
            m_offset = 0;
        }
    }
    return read;
}

XmlReader::XmlReader(const QByteArray& bytes, ErrorPlace place, XmlRules rules)
    : m_bytes(bytes), m_place(std::move(place)), m_rules(std::move(rules)) {
    // Entities are never declared (a DOCTYPE is refused), so the reader has nothing to expand.
    m_reader.setNamespaceProcessing(true);
    // Looks at the raw bytes before any parsing; next() checks the encoding's declared name, which
    // a file need not have.
    if (m_rules.unicodeOnly) {
        if (const QString encoding = unreadableEncoding(bytes); !encoding.isEmpty())
            fail(u"the part is in %1; only UTF-8 and UTF-16 are read"_s.arg(encoding));
    }
    // From a device the reader decodes as it goes; given the bytes, it decodes them all
    // first, into twice their size.
    m_device.emplace(QList<QByteArrayView>{m_bytes});
    // The device views m_bytes, not the caller's array, so m_bytes must stay unchanged while the
    // reader is in use.
    m_reader.setDevice(&*m_device);
}

// `device` is not owned and must outlive the reader. m_bytes stays empty here, so
// unreadableEncoding finds nothing in it.
XmlReader::XmlReader(QIODevice* device, ErrorPlace place, XmlRules rules)
    : m_place(std::move(place)), m_rules(std::move(rules)) {
    m_reader.setNamespaceProcessing(true);
    m_reader.setDevice(device);
}

void XmlReader::fail(const QString& reason) const {
    throw xmlError(m_place, m_reader.lineNumber(), reason);
}

QXmlStreamReader::TokenType XmlReader::next() {
    const QXmlStreamReader::TokenType token = m_reader.readNext();
    switch (token) {
    case QXmlStreamReader::StartElement:
        // The root counts as 1, so level 256 passes and the start of level 257 throws.
        if (++m_depth > kMaxXmlDepth)
            fail(u"elements nest deeper than %1 levels"_s.arg(kMaxXmlDepth));
        break;
    case QXmlStreamReader::EndElement:
        // After an end token m_depth is already the parent's; skip and elementText rely on this to
        // stop.
        --m_depth;
        break;
    case QXmlStreamReader::StartDocument:
        if (const QStringView encoding = m_reader.documentEncoding();
            m_rules.unicodeOnly && !encoding.isEmpty() && !isUnicodeName(encoding))
            fail(u"the part is in the encoding \"%1\"; only UTF-8 and UTF-16 are read"_s.arg(
                encoding.toString()));
        break;
    case QXmlStreamReader::DTD:
        // fail never returns, so this case and the next ones do not fall through.
        fail(u"a DOCTYPE is not allowed in %1"_s.arg(m_rules.kind));
    case QXmlStreamReader::EntityReference:
        fail(u"the entity \"%1\" is not read"_s.arg(m_reader.name().toString()));
    case QXmlStreamReader::Invalid:
        // UTF-32 that declares itself UTF-8 fails as "incorrectly encoded content".
        if (const QString encoding = unreadableEncoding(m_bytes); !encoding.isEmpty())
            fail(u"the encoding is not UTF-8 or UTF-16: the content is %1"_s.arg(encoding));
        // A file cut short ends here too, so the loops over next() cannot run on for ever.
        fail(m_reader.errorString());
    default:
        break;
    }
    return token;
}

QString XmlReader::readRoot() {
    for (;;) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            return m_reader.name().toString();
        case QXmlStreamReader::EndDocument:
            fail(u"the file holds no XML element"_s);
        default:
            break;
        }
    }
}

// The view points into the reader's data: copy the value if it must outlast the next token. A
// missing attribute and an empty one both read as empty.
QStringView XmlReader::attribute(QStringView ns, QStringView name) const {
    // The reader's own lookup takes strings made for it; an element has a few attributes.
    for (const QXmlStreamAttribute& attribute : m_reader.attributes()) {
        if (attribute.name() == name && attribute.namespaceUri() == ns)
            return attribute.value();
    }
    return {};
}

// Finish each child, with skip, elementText or a nextChild loop of its own, before asking for the
// next. In <a><b/><c/></a>, a second call right after <b> meets b's end and returns false, so c is
// missed.
bool XmlReader::nextChild() {
    for (;;) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::EndDocument:
            return false;
        default:
            break;
        }
    }
}

bool XmlReader::skip(QStringView watched) {
    const int depth = m_depth;
    bool seen = false;
    // Call it on a start element just read. At depth 3 a child's start gives 4 and its end 3; the
    // element's own end gives 2 and stops the loop.
    while (m_depth >= depth) {
        const QXmlStreamReader::TokenType token = next();
        // Outside the root the depth is 0 and the loop's condition cannot fail, so the document's
        // end has to stop it.
        if (token == QXmlStreamReader::EndDocument)
            break;
        if (token == QXmlStreamReader::StartElement && !watched.isEmpty() &&
            m_reader.name() == watched)
            seen = true;
    }
    return seen;
}

QString XmlReader::elementText(ChildText children) {
    const int depth = m_depth;
    QString text;
    while (m_depth >= depth) {
        const QXmlStreamReader::TokenType token = next();
        if (token == QXmlStreamReader::EndDocument)
            break;
        // Text may come in several tokens, hence the appending. For <a>x<b>y</b>z</a>, Include
        // gives "xyz" and Skip "xz"; the children are read through either way, with the same
        // checks.
        if (token == QXmlStreamReader::Characters &&
            (children == ChildText::Include || m_depth == depth))
            text += m_reader.text();
    }
    return text;
}
