#include "HttpClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTest>

#include <memory>

HttpClient::HttpClient(quint16 port)
    : m_port(port)
{}

QNetworkReply *HttpClient::start(const QByteArray &verb, const QString &path,
                                 const QByteArray &body, const QByteArray &authorization)
{
    // The path is appended verbatim, so it must begin with "/".
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)));
    // A JSON content type is set only when there is a body, so an empty POST goes out without one.
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/json"));
    if (!authorization.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Authorization"), authorization);
    return m_network.sendCustomRequest(request, verb, body);
}

QNetworkReply *HttpClient::startLogin(const QString &email, const QString &password)
{
    const QJsonObject body{{QStringLiteral("login"), email},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("device_info"),
                            QJsonObject{{QStringLiteral("platform"), QStringLiteral("test")}}}};
    return start(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/login"),
                 QJsonDocument(body).toJson(QJsonDocument::Compact));
}

HttpResult HttpClient::awaitReply(QNetworkReply *reply)
{
    // Owning the reply from the start deletes it on every return, the timeout included.
    const std::unique_ptr<QNetworkReply> owned(reply);
    HttpResult result;
    // On timeout the default HttpResult comes back with no status, body or headers read.
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 60000))
        return result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    // Header names are lowercased so tests can look them up without caring about case.
    for (const auto &[name, value] : reply->rawHeaderPairs())
        result.headers.insert(name.toLower(), value);
    return result;
}

HttpResult HttpClient::send(const QByteArray &verb, const QString &path, const QByteArray &body,
                            const QByteArray &authorization)
{
    return awaitReply(start(verb, path, body, authorization));
}

HttpResult HttpClient::get(const QString &path, const QByteArray &authorization)
{
    return send(QByteArrayLiteral("GET"), path, {}, authorization);
}

HttpResult HttpClient::post(const QString &path, const QJsonObject &body)
{
    // post sends no Authorization header; use send for an authorised POST.
    return send(QByteArrayLiteral("POST"), path,
                QJsonDocument(body).toJson(QJsonDocument::Compact));
}

HttpResult HttpClient::login(const QString &email, const QString &password)
{
    return awaitReply(startLogin(email, password));
}

QByteArray HttpClient::bearer(const QString &token)
{
    // The token is converted with toLatin1, so it is expected to be ASCII.
    return QByteArrayLiteral("Bearer ") + token.toLatin1();
}
