#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <optional>

#include "text/apperror.h"

// Elements nested deeper than this are refused: real files stay far below it (a table in a
// table in a list is some twenty levels, a codebook's codes rarely ten), and the readers of
// every format recurse once per level.
inline constexpr int kMaxXmlDepth = 256;

// The error for a fault at `line` of the XML file (or the file's part) `place` names, its
// message "PLACE, line LINE: MESSAGE" as every located error reads.
AppError xmlError(const ErrorPlace& place, qint64 line, const QString& message);

// The bytes of several views read one after the other, as one sequential device: a part
// read in pieces gets the start of its root element in front of each piece without a copy.
class ViewsDevice : public QIODevice {
public:
    explicit ViewsDevice(QList<QByteArrayView> views);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QList<QByteArrayView> m_views;
    qsizetype m_view = 0;
    qsizetype m_offset = 0; // in m_views[m_view]
};

// What a reader of one kind of file refuses beyond malformed XML.
struct XmlRules {
    QString kind;             // how a DOCTYPE's refusal names the file, "an exchange file"
    bool unicodeOnly = false; // refuse every encoding but UTF-8 and UTF-16
};

// An XML file from outside, read with the limits such a file needs: a DOCTYPE is refused, so
// that no entity is ever declared, let alone expanded; elements nest at most kMaxXmlDepth
// deep; with XmlRules::unicodeOnly the file is UTF-8 or UTF-16. Every format's reader reads
// through it. Errors carry the place and line, their message "PLACE, line N: REASON".
class XmlReader {
public:
    // Reads `bytes`, a few kilobytes decoded at a time; `place` is the file (and part) errors
    // name, its line left to the reader. Throws AppError when the rules refuse the bytes'
    // encoding.
    XmlReader(const QByteArray& bytes, ErrorPlace place, XmlRules rules);
    // Reads from `device`, open for reading, whose bytes are known to be UTF-8.
    XmlReader(QIODevice* device, ErrorPlace place, XmlRules rules);

    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // The reader, for the names and attributes of the element it stands on.
    QXmlStreamReader& reader() { return m_reader; }

    // Reads the next token and returns its type, EndDocument at the end. Throws AppError for
    // malformed XML and for each of the limits above.
    QXmlStreamReader::TokenType next();

    // Reads up to the root element and returns its local name. Throws AppError as next does
    // and for a file without elements.
    QString readRoot();

    // Reads on to the next start element inside the current element and returns true, or to
    // the current element's end and returns false.
    bool nextChild();

    // Reads to the end of the current start element, its children included. Returns true
    // when one of them is named `watched` (in any namespace), such as a text box inside a
    // drawing.
    bool skip(QStringView watched = {});

    // Whether elementText takes the text inside the element's children too.
    enum class ChildText { Include, Skip };

    // The text of the current start element, read to its end; with ChildText::Skip only the
    // text that stands directly in it.
    QString elementText(ChildText children = ChildText::Include);

    // The value of the current start element's attribute `name` in namespace `ns` (empty:
    // none), or an empty view.
    QStringView attribute(QStringView ns, QStringView name) const;
    QStringView attribute(QStringView name) const { return attribute({}, name); }

    // The current element's depth, the root's 1.
    int depth() const { return m_depth; }

    // The line the reader stands on, from 1.
    qint64 line() const { return m_reader.lineNumber(); }

    // Throws AppError "PLACE, line N: REASON" at the current line.
    [[noreturn]] void fail(const QString& reason) const;

private:
    QByteArray m_bytes;
    std::optional<ViewsDevice> m_device; // over m_bytes
    QXmlStreamReader m_reader;
    ErrorPlace m_place;
    XmlRules m_rules;
    int m_depth = 0;
};
