#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

class AppError;

// The error "PLACE, line LINE: MESSAGE" for a fault at `line` of the XML file `place` names.
AppError xmlError(const QString& place, qint64 line, const QString& message);

// An XML file from another program, read with errors that name the file and the line.
// Documents with a DOCTYPE are refused: exchange files need none, and entity declarations
// are the way to make a small file expand without bound.
class XmlInput {
public:
    // Reads `bytes`; `place` is how errors name the file, such as "\"codes.qdc\"".
    XmlInput(const QByteArray& bytes, QString place);

    // The reader, for the names and attributes of the element it stands on.
    QXmlStreamReader& reader() { return m_reader; }

    // Reads up to the root element and returns its local name. Throws AppError for a
    // DOCTYPE, malformed XML or a file without elements.
    QString readRoot();

    // Reads on to the next child element of the current element; false at its end. Throws
    // AppError for malformed XML.
    bool nextChild();

    // Skips the rest of the current element, its children included.
    void skip();

    // The text of the current element, which must hold no child elements.
    QString elementText();

    // Throws AppError with `message` at the current line.
    [[noreturn]] void fail(const QString& message) const;

    // The line the reader stands on, from 1.
    qint64 line() const { return m_reader.lineNumber(); }

private:
    void checkWellFormed() const;

    QXmlStreamReader m_reader;
    QString m_place;
};
