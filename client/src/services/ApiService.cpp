/*
 * Implements the static backend client, whose process-wide token, client id and credential store
 * live in one function-local State. Every JSON call builds its request from the base URL, an
 * X-Client-Device header and, when a token is held, a bearer header. Request bodies get
 * device_info appended as their last field. Answers go through handleResponse, which decodes the
 * body by its charset, rejects HTML pages and unparsable bodies, and throws ApiException from
 * status 400 up. init loads the stored token and settles the client id, which the device
 * description reads straight from State.
 */
#include "services/ApiService.h"

#include "config/ApiConfig.h"
#include "config/UrlPolicy.h"
#include "services/VideoCdn.h"
#include "storage/AppSettings.h"
#include "storage/CredentialStore.h"
#include "storage/KeychainCredentialStore.h"
#include "utils/Json.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QSysInfo>

namespace {

const QString tokenKey = QStringLiteral("token");
const QString clientIdKey = QStringLiteral("client_id");
const QString genericError = QStringLiteral("Произошла ошибка");

struct State
{
    // Unset when there is no session; the bearer header is sent only while this holds a value.
    std::optional<QString> token;
    std::optional<QString> clientId;
    std::unique_ptr<CredentialStore> credentials;
};

State &state()
{
    static State s;
    return s;
}

// The keychain store is created on first use, so setCredentialStore must be called before anything
// touches credentials for a replacement to apply.
CredentialStore &credentials()
{
    auto &store = state().credentials;
    if (!store)
        store = std::make_unique<KeychainCredentialStore>();
    return *store;
}

QString mimeType(const QByteArray &contentType)
{
    // Only the part before the first ';' counts: "Application/JSON; charset=utf-8" gives
    // "application/json".
    return QString::fromLatin1(contentType.split(';').first()).trimmed().toLower();
}

QByteArray charsetOf(const QByteArray &contentType)
{
    // Starting at 1 skips the media type; mid(8) drops the eight characters of "charset=", and
    // quotes are removed, so `text/html; Charset="UTF-8"` gives UTF-8.
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts.at(i).trimmed();
        if (part.toLower().startsWith("charset="))
            return part.mid(8).trimmed().replace('"', "");
    }
    return {};
}

QString decodeBody(const HttpResponse &response)
{
    const QByteArray contentType = response.header("Content-Type");
    const QByteArray charset = charsetOf(contentType);
    // A declared charset wins when the decoder knows it. JSON without a charset is read as UTF-8,
    // and everything else, including an unknown charset, falls to Latin-1, which maps each byte to
    // one character.
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(response.body);
    } else if (mimeType(contentType) == QLatin1String("application/json")) {
        return QString::fromUtf8(response.body);
    }
    return QString::fromLatin1(response.body);
}

// "message" is preferred over "error", then the fallback: {"error":"x"} gives "x", and {} gives
// the fallback.
QString errorMessage(const QJsonObject &object, const QString &fallback)
{
    const QString message = Json::textOr(object, QStringLiteral("message"));
    if (!message.isEmpty())
        return message;
    const QString error = Json::textOr(object, QStringLiteral("error"));
    return error.isEmpty() ? fallback : error;
}

QByteArray jsonText(const QString &text)
{
    // Serialising a one-string array and cutting off the brackets gives the quoted, escaped JSON
    // string: ["a\"b"] becomes "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// The device description with its fields in the documented order; QJsonObject would sort them.
QByteArray deviceJson()
{
    const QJsonObject device = ApiService::deviceInfo();
    QByteArray text = "{";
    // Once anything follows "{", a comma precedes the next key, so only the first field has none.
    for (const char *key : {"client_id", "platform", "os_version", "locale"}) {
        if (text.size() > 1)
            text += ',';
        text += '"' + QByteArray(key)
            + "\":" + jsonText(device.value(QLatin1String(key)).toString());
    }
    return text + '}';
}

QNetworkRequest requestFor(const QString &path)
{
    // The path is appended to the base URL as it stands, so it must bring its own leading slash if
    // the base has none.
    QNetworkRequest request(QUrl(ApiConfig::baseUrl() + path));
    request.setRawHeader("X-Client-Device", deviceJson());
    if (state().token)
        request.setRawHeader("Authorization", "Bearer " + state().token->toUtf8());
    return request;
}

QByteArray bodyWithDevice(QJsonObject body)
{
    // Any device_info the caller supplied is dropped, so the body carries only the one built here.
    body.remove(QStringLiteral("device_info"));
    QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // An empty object leaves just "{" (size 1) and takes no comma: {} becomes
    // {"device_info":{...}}.
    text.chop(1); // the closing brace
    if (text.size() > 1)
        text += ',';
    return text + "\"device_info\":" + deviceJson() + '}';
}

} // namespace

CredentialStore &ApiService::credentialStore()
{
    return credentials();
}

void ApiService::setCredentialStore(std::unique_ptr<CredentialStore> store)
{
    state().credentials = std::move(store);
}

void ApiService::reset()
{
    state().token.reset();
    state().clientId.reset();
}

QCoro::Task<> ApiService::init()
{
    // A missing or whitespace-only token is also deleted from the store, so it is not read again
    // at the next start.
    const std::optional<QString> stored = co_await credentials().read(tokenKey);
    const QString trimmed = stored.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) {
        state().token.reset();
        co_await credentials().remove(tokenKey);
    } else {
        state().token = trimmed;
    }
    clientId(); // settled now: every request describes the device with it
}

QString ApiService::clientId()
{
    // Once settled, the id is served from memory. The first call reads it from settings, or else
    // makes one from the current milliseconds plus "-windows" and saves it, so the id is the same
    // on every start.
    if (state().clientId)
        return *state().clientId;
    QString id = AppSettings::text(clientIdKey);
    if (id.isEmpty()) {
        id = QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral("-windows");
        AppSettings::setText(clientIdKey, id);
    }
    state().clientId = id;
    return id;
}

QCoro::Task<> ApiService::setToken(const QString &token)
{
    const QString trimmed = token.trimmed();
    // A token that is blank after trimming signs out instead of being stored.
    if (trimmed.isEmpty()) {
        co_await clearToken();
        co_return;
    }
    // Memory is updated before the store write finishes, so requests started meanwhile already
    // carry the new token.
    state().token = trimmed;
    co_await credentials().write(tokenKey, trimmed);
}

QCoro::Task<> ApiService::clearToken()
{
    state().token.reset();
    co_await credentials().remove(tokenKey);
}

bool ApiService::isLoggedIn()
{
    return state().token.has_value() && !state().token->isEmpty();
}

QJsonObject ApiService::deviceInfo()
{
    // The server keys its client statistics on the platform name, which stays "windows"
    // whatever desktop the program runs on.
    return QJsonObject{
        {QStringLiteral("client_id"), state().clientId.value_or(QString())},
        {QStringLiteral("platform"), QStringLiteral("windows")},
        {QStringLiteral("os_version"), QSysInfo::prettyProductName()},
        {QStringLiteral("locale"), QLocale::system().name()},
    };
}

QString ApiService::resolveLessonVideoUrl(const QJsonObject &lesson, const QString &audience)
{
    const QString stream = Json::textOr(lesson, QStringLiteral("video_stream_url"));
    // The stream is accepted only if UrlPolicy allows its trimmed form; the untrimmed text is what
    // is returned.
    if (!stream.isEmpty() && UrlPolicy::allowsFetching(QUrl(stream.trimmed())))
        return stream;
    return VideoCdn::lessonUrl(Json::textOr(lesson, QStringLiteral("video_url")), audience);
}

QJsonObject ApiService::handleResponse(const HttpResponse &response)
{
    const QString text = decodeBody(response);
    QJsonObject result;
    if (!text.isEmpty()) {
        // Only the first five characters after trimming, lowercased, are checked: "<!DOCTYPE
        // html>" gives "<!doc" and "<HTML>" gives "<html".
        const QString start = text.trimmed().left(5).toLower();
        if (start.startsWith(QLatin1String("<!")) || start.startsWith(QLatin1String("<html"))) {
            // An HTML page is never shown: from 500 up the message says the server is unavailable,
            // and below that it carries the status, e.g. 404.
            throw ApiException(response.status >= 500
                                   ? QStringLiteral("Сервер временно недоступен. Попробуйте позже.")
                                   : QStringLiteral("Ошибка сервера (%1)").arg(response.status),
                               response.status);
        }
        QJsonValue value;
        if (!Json::parseValue(text.toUtf8(), &value))
            throw ApiException(QStringLiteral("Не удалось обработать ответ сервера"),
                               response.status);
        // A non-object answer is kept under "raw": [1,2] becomes {"raw":[1,2]}.
        result = value.isObject() ? value.toObject() : QJsonObject{{QStringLiteral("raw"), value}};
    }
    // Below 400, including 3xx, the answer counts as success; an empty body gives an empty object.
    if (response.status < 400)
        return result;
    // The error text comes from the parsed body's message or error, else the generic text.
    throw ApiException(errorMessage(result, genericError), response.status);
}

QCoro::Task<QJsonObject> ApiService::sendJson(const QByteArray &method, const QString &path,
                                              const std::optional<QJsonObject> &body,
                                              std::chrono::milliseconds timeLimit)
{
    QNetworkRequest request = requestFor(path);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Without a body (GET) the payload is empty and no device_info is sent; the JSON content type
    // is still set.
    const QByteArray payload = body ? bodyWithDevice(*body) : QByteArray();
    const HttpResponse response = co_await HttpTransport::send(request, method, payload, timeLimit);
    co_return handleResponse(response);
}

QCoro::Task<QJsonObject> ApiService::get(const QString &path, std::chrono::milliseconds timeLimit)
{
    // Only get passes a caller's time limit; post, put and del use jsonTimeLimit.
    co_return co_await sendJson("GET", path, std::nullopt, timeLimit);
}

QCoro::Task<QJsonObject> ApiService::post(const QString &path, const QJsonObject &body)
{
    co_return co_await sendJson("POST", path, body);
}

QCoro::Task<QJsonObject> ApiService::put(const QString &path, const QJsonObject &body)
{
    co_return co_await sendJson("PUT", path, body);
}

QCoro::Task<QJsonObject> ApiService::del(const QString &path, std::optional<QJsonObject> body)
{
    co_return co_await sendJson("DELETE", path, body);
}

QCoro::Task<HttpResponse> ApiService::download(const QString &path)
{
    QNetworkRequest request = requestFor(path);
    request.setRawHeader("Accept", "*/*");
    // Downloads get the longer downloadTimeLimit of 300 s.
    HttpResponse response = co_await HttpTransport::send(request, "GET", {}, downloadTimeLimit);
    // Up to 399 the raw response is returned whatever its content type.
    if (response.status <= 399)
        co_return response;

    QJsonObject details;
    if (!response.body.isEmpty()) {
        // Error pages must never reach the user as text: anything but JSON gives the
        // generic message with the status.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(response.body);
        QJsonValue value;
        // Invalid UTF-8 or non-JSON gives the generic text with the status; JSON that is not an
        // object leaves details empty.
        if (utf8.hasError() || !Json::parseValue(text.toUtf8(), &value))
            throw ApiException(QStringLiteral("Произошла ошибка (%1)").arg(response.status),
                               response.status);
        if (value.isObject())
            details = value.toObject();
    }
    // An empty body, or JSON without message or error, gives the generic text without a status.
    throw ApiException(errorMessage(details, genericError), response.status);
}
