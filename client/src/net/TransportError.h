#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// No answer at all: no network, refused connection, name resolution, TLS, or the call's
// time limit passed. Screens show their own connection-problem text for it.
class TransportError : public std::exception
{
public:
    enum class Kind { Connection, TimedOut };

    TransportError(Kind kind, QString detail)
        : m_kind(kind),
          m_detail(std::move(detail)),
          m_what(m_detail.toUtf8())
    {}

    Kind kind() const { return m_kind; }
    bool timedOut() const { return m_kind == Kind::TimedOut; }
    const QString &detail() const { return m_detail; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_detail;
    QByteArray m_what;
};
