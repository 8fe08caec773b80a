#pragma once

#include "HttpResult.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

// Requests the way the desktop client makes them (Qt's network access manager, keep-alive),
// each waited for with a generous limit.
class HttpClient
{
public:
    explicit HttpClient(quint16 port);

    // authorization: the whole header value, e.g. bearer(token) or "Basic abc"; empty for none.
    HttpResult send(const QByteArray &verb, const QString &path, const QByteArray &body = {},
                    const QByteArray &authorization = {});
    HttpResult get(const QString &path, const QByteArray &authorization = {});
    HttpResult post(const QString &path, const QJsonObject &body);
    HttpResult login(const QString &email, const QString &password);

    // The same without waiting, for requests sent side by side; awaitReply() collects each.
    QNetworkReply *start(const QByteArray &verb, const QString &path, const QByteArray &body = {},
                         const QByteArray &authorization = {});
    QNetworkReply *startLogin(const QString &email, const QString &password);
    static HttpResult awaitReply(QNetworkReply *reply); // takes ownership

    static QByteArray bearer(const QString &token);

private:
    QNetworkAccessManager m_network;
    quint16 m_port;
};
