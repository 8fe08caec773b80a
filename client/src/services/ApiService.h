#pragma once

#include "net/HttpTransport.h"
#include "services/ApiErrors.h"

#include <QCoroTask>
#include <QJsonObject>

#include <chrono>
#include <memory>
#include <optional>

class CredentialStore;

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

    // The time limit covers the whole call: when it passes, the request is cancelled and
    // TransportError thrown, so no answer arrives later.
    static QCoro::Task<QJsonObject> get(const QString &path,
                                        std::chrono::milliseconds timeLimit = jsonTimeLimit);
    static QCoro::Task<QJsonObject> post(const QString &path, const QJsonObject &body);
    static QCoro::Task<QJsonObject> put(const QString &path, const QJsonObject &body);
    static QCoro::Task<QJsonObject> del(const QString &path,
                                        std::optional<QJsonObject> body = std::nullopt);
    static QCoro::Task<HttpResponse> download(const QString &path);

    static QCoro::Task<> setToken(const QString &token);
    static QCoro::Task<> clearToken();
    static bool isLoggedIn();
    static QString clientId();
    static QJsonObject deviceInfo();

    // Where a lesson's video plays from: the server's own stream address when it gives one the
    // program may fetch from, else the CDN address of its video file for that audience
    // ("teen" or "parent"); "" when neither exists.
    static QString resolveLessonVideoUrl(const QJsonObject &lesson, const QString &audience);

    // Answer handling shared by get, post, put and delete; public so its rules can be
    // checked on their own.
    static QJsonObject handleResponse(const HttpResponse &response);

    // The store the token is kept in; the system's credential store unless replaced. Other
    // secrets of the program are kept there too.
    static void setCredentialStore(std::unique_ptr<CredentialStore> store);
    static CredentialStore &credentialStore();
    // Forgets the in-memory token and client id (a new start of the program).
    static void reset();

private:
    static QCoro::Task<QJsonObject> sendJson(const QByteArray &method, const QString &path,
                                             const std::optional<QJsonObject> &body,
                                             std::chrono::milliseconds timeLimit = jsonTimeLimit);
};
