#pragma once

#include "net/TransportError.h"

#include <QString>

#include <exception>

// The server answered, but not with success (or with a body the program cannot use).
// `message` is ready to show to the user as it stands.
class ApiException : public std::exception
{
public:
    ApiException(QString message, int statusCode)
        : m_message(std::move(message)),
          m_statusCode(statusCode),
          m_what(m_message.toUtf8())
    {}

    const QString &message() const { return m_message; }
    int statusCode() const { return m_statusCode; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    int m_statusCode;
    QByteArray m_what;
};
