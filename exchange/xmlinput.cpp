#include "exchange/xmlinput.h"

#include "text/apperror.h"

using namespace Qt::StringLiterals;

AppError xmlError(const QString& place, qint64 line, const QString& message) {
    return AppError(u"%1, line %2: %3"_s.arg(place).arg(line).arg(message));
}

XmlInput::XmlInput(const QByteArray& bytes, QString place)
    : m_reader(bytes), m_place(std::move(place)) {}

void XmlInput::fail(const QString& message) const {
    throw xmlError(m_place, m_reader.lineNumber(), message);
}

void XmlInput::checkWellFormed() const {
    if (m_reader.hasError())
        fail(m_reader.errorString());
}

QString XmlInput::readRoot() {
    while (!m_reader.atEnd()) {
        switch (m_reader.readNext()) {
        case QXmlStreamReader::DTD:
            fail(u"a DOCTYPE is not allowed in an exchange file"_s);
        case QXmlStreamReader::StartElement:
            return m_reader.name().toString();
        default:
            break;
        }
    }
    checkWellFormed();
    fail(u"the file holds no XML element"_s);
}

bool XmlInput::nextChild() {
    const bool found = m_reader.readNextStartElement();
    checkWellFormed();
    return found;
}

void XmlInput::skip() {
    m_reader.skipCurrentElement();
    checkWellFormed();
}

QString XmlInput::elementText() {
    QString text = m_reader.readElementText(QXmlStreamReader::SkipChildElements);
    checkWellFormed();
    return text;
}
