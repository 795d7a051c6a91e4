#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Where an error arose, each piece left empty (or 0) when it is not known: the file as the
// user named it, a part inside it (an archive's entry), a line and a column, both from 1.
struct ErrorPlace {
    ErrorPlace() = default;
    // A file's name alone becomes a place only when asked for by name: a string that already
    // names a place would otherwise turn quietly into a file and be quoted again.
    explicit ErrorPlace(QString file) : file(std::move(file)) {}
    ErrorPlace(QString file, QString part, qint64 line = 0, qint64 column = 0)
        : file(std::move(file)), part(std::move(part)), line(line), column(column) {}

    QString file;
    QString part;
    qint64 line = 0;
    qint64 column = 0;

    bool isKnown() const { return !file.isEmpty() || !part.isEmpty() || line > 0; }
};

// The place as every message names it: "\"FILE\", PART, line L, column C", each piece only
// when it is known (the file in quotes, the part as it is); empty when nothing is.
QString placeText(const ErrorPlace& place);

// The place of the entry `part` inside what `container` names (a file, or already an entry of
// one, as a document inside a project's archive is): the same file, the parts one after the
// other as placeText joins pieces, no line.
ErrorPlace placeInside(const ErrorPlace& container, const QString& part);

// "PLACE: REASON" with the place as placeText gives it, or the reason alone when no place is
// known.
QString locatedMessage(const ErrorPlace& place, const QString& reason);

// An error that ends the current command and reaches the user as its message.
class AppError : public std::exception {
public:
    // An error that arose at no place in particular: the message is the reason.
    explicit AppError(QString message)
        : m_reason(message), m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    // An error that arose at `place`; its message is locatedMessage(place, reason).
    AppError(ErrorPlace place, QString reason);

    // The text shown to the user, without the full stop the error box may add.
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

    // What went wrong, without where.
    const QString& reason() const noexcept { return m_reason; }
    // Where it went wrong; nothing is known of an error made from its message alone.
    const ErrorPlace& place() const noexcept { return m_place; }

private:
    ErrorPlace m_place;
    QString m_reason;
    QString m_message;
    QByteArray m_utf8;
};
