#pragma once

// Small Word and OpenDocument files made by the tests: a few hundred bytes of XML each,
// zipped with the program's own zip writer.
#include "zip/ziparchive.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace officexml {

inline const QByteArray kWordNs =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"";

inline const QByteArray kOdfNs =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
    "office:version=\"1.3\"";

using Parts = QList<std::pair<QString, QByteArray>>;

inline QByteArray zipped(const Parts& parts) {
    QList<ZipEntry> entries;
    for (const auto& [name, bytes] : parts)
        entries.append(zipEntry(name, bytes));
    return zipArchiveBytes(entries, 6);
}

// word/document.xml with `body` inside w:body.
inline QByteArray wordDocumentXml(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document " + kWordNs +
           "><w:body>" + body + "</w:body></w:document>";
}

// A .docx of `body` and the further parts `more` (such as word/styles.xml).
inline QByteArray docx(const QByteArray& body, const Parts& more = {}) {
    Parts parts{{QStringLiteral("word/document.xml"), wordDocumentXml(body)}};
    parts.append(more);
    return zipped(parts);
}

// A Word part with the root `root` holding `content`.
inline QByteArray wordPart(const char* root, const QByteArray& content) {
    return QByteArray("<w:") + root + ' ' + kWordNs + '>' + content + "</w:" + root + '>';
}

// content.xml with `text` inside office:text and `styles` as its automatic styles.
inline QByteArray odfContentXml(const QByteArray& text, const QByteArray& styles = {}) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content " + kOdfNs +
           "><office:automatic-styles>" + styles +
           "</office:automatic-styles><office:body><office:text>" + text +
           "</office:text></office:body></office:document-content>";
}

// An .odt of `text`, its automatic styles `styles` and the further parts `more`.
inline QByteArray odt(const QByteArray& text, const QByteArray& styles = {},
                      const Parts& more = {}) {
    Parts parts{{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
                {QStringLiteral("content.xml"), odfContentXml(text, styles)}};
    parts.append(more);
    return zipped(parts);
}

// styles.xml with `styles` as its common styles and `master` as its master styles.
inline QByteArray odfStylesXml(const QByteArray& styles, const QByteArray& master = {}) {
    return "<office:document-styles " + kOdfNs + "><office:styles>" + styles +
           "</office:styles><office:master-styles>" + master +
           "</office:master-styles></office:document-styles>";
}

} // namespace officexml
