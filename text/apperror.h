#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// An error that ends the current command and reaches the user as its message.
class AppError : public std::exception {
public:
    explicit AppError(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    // The text shown to the user, without the full stop the error box may add.
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
