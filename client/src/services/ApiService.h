#pragma once

#include "ApiErrors.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPair>

#include <chrono>
#include <memory>
#include <optional>

class CredentialStore;
class QNetworkAccessManager;

// The raw answer of a file download.
struct RawResponse
{
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
};

// The one client through which the program talks to its backend. It owns the session
// token and the installation id, describes the device on every call, and turns every
// unsuccessful answer into ApiException (transport failures into TransportError).
class ApiService
{
public:
    ApiService() = delete;

    static constexpr std::chrono::milliseconds jsonTimeLimit{12'000};
    static constexpr std::chrono::milliseconds downloadTimeLimit{300'000};

    static QCoro::Task<> init();

    static QCoro::Task<QJsonObject> get(const QString &path);
    static QCoro::Task<QJsonObject> post(const QString &path, const QJsonObject &body);
    static QCoro::Task<QJsonObject> put(const QString &path, const QJsonObject &body);
    static QCoro::Task<QJsonObject> del(const QString &path,
                                        std::optional<QJsonObject> body = std::nullopt);
    static QCoro::Task<RawResponse> download(const QString &path);

    static QCoro::Task<> setToken(const QString &token);
    static QCoro::Task<> clearToken();
    static bool isLoggedIn();
    static QCoro::Task<QString> clientId();
    static QJsonObject deviceInfo();

    // Answer handling shared by get, post, put and delete; public so its rules can be
    // checked on their own.
    static QJsonObject handleResponse(const RawResponse &response);

    static QNetworkAccessManager &network();

    // The store the token is kept in; the system's credential store unless replaced.
    static void setCredentialStore(std::unique_ptr<CredentialStore> store);
    // Forgets the in-memory token and client id (a new start of the program).
    static void reset();

private:
    static QCoro::Task<QJsonObject> sendJson(const QByteArray &method, const QString &path,
                                             const std::optional<QJsonObject> &body);
};
