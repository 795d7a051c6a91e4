#include "text/apperror.h"

using namespace Qt::StringLiterals;

QString placeText(const ErrorPlace& place) {
    QString text;
    const auto add = [&text](const QString& piece) {
        if (!text.isEmpty())
            text += u", "_s;
        text += piece;
    };
    // Pieces are joined, never put through arg(): a "%1" in a file's name is text.
    if (!place.file.isEmpty())
        add(u'"' + place.file + u'"');
    if (!place.part.isEmpty())
        add(place.part);
    if (place.line > 0)
        add(u"line "_s + QString::number(place.line));
    if (place.column > 0)
        add(u"column "_s + QString::number(place.column));
    return text;
}

ErrorPlace placeInside(const ErrorPlace& container, const QString& part) {
    if (container.part.isEmpty())
        return ErrorPlace(container.file, part);
    return ErrorPlace(container.file,
                      part.isEmpty() ? container.part : container.part + u", "_s + part);
}

QString locatedMessage(const ErrorPlace& place, const QString& reason) {
    const QString where = placeText(place);
    return where.isEmpty() ? reason : where + u": "_s + reason;
}

AppError::AppError(ErrorPlace place, QString reason)
    : m_place(std::move(place)), m_reason(std::move(reason)),
      m_message(locatedMessage(m_place, m_reason)), m_utf8(m_message.toUtf8()) {}
