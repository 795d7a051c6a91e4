#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <optional>

// Elements nested deeper than this are refused: real documents stay far below it (a table
// in a table in a list is some twenty levels), and the readers recurse once per level.
inline constexpr int kMaxXmlDepth = 256;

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

// One XML part of a document's archive, read with the limits a file from outside needs: a
// DOCTYPE is refused, so that no entity is ever declared, let alone expanded; elements nest
// at most kMaxXmlDepth deep; the part is UTF-8 or UTF-16. Errors name the file and the part.
class XmlPart {
public:
    // Reads `bytes`, the part `part` of the file `fileName`, a few kilobytes decoded at a time.
    // Throws AppError when the part is in another encoding.
    XmlPart(const QByteArray& bytes, QString fileName, QString part);
    // Reads the part from `device`, open for reading, whose bytes are known to be UTF-8.
    XmlPart(QIODevice* device, QString fileName, QString part);

    QXmlStreamReader& reader() { return m_reader; }

    // Reads the next token and returns its type, EndDocument at the end. Throws AppError for
    // malformed XML and for each of the limits above.
    QXmlStreamReader::TokenType next();

    // Reads on to the next start element inside the current element and returns true, or to
    // the current element's end and returns false.
    bool nextChild();

    // Reads to the end of the current start element, its children included. Returns true
    // when one of them is named `watched` (in any namespace), such as a text box inside a
    // drawing.
    bool skip(QStringView watched = {});

    // The text of the current start element and of everything inside it.
    QString elementText();

    // The value of the current start element's attribute `name` in namespace `ns` (empty:
    // none), or an empty view.
    QStringView attribute(QStringView ns, QStringView name) const;
    QStringView attribute(QStringView name) const { return attribute({}, name); }

    // The current element's depth, the root's 1.
    int depth() const { return m_depth; }

    // Throws AppError "FILE, PART, line N: REASON".
    [[noreturn]] void fail(const QString& reason) const;

private:
    QByteArray m_bytes;
    std::optional<ViewsDevice> m_device; // over m_bytes
    QXmlStreamReader m_reader;
    QString m_fileName;
    QString m_part;
    int m_depth = 0;
};
