/*
 * Checks, stores and reads the assistant's settings, kept as rows of app_settings under four keys:
 * the address, the key named by apiKeyName(), the model and the timeout. problemWith is the single
 * validator and is used both before storing and when reading back. store writes the value as JSON
 * text, or deletes the row for an empty value. read gathers the rows that still pass problemWith
 * into an AssistantSettings and leaves the defaults for the rest.
 */
#include "support/AssistantSettings.h"

#include "common/JsonText.h"
#include "db/Database.h"

#include <QHostAddress>
#include <QSqlQuery>

namespace {

const QString urlKey = QStringLiteral("assistant_url");
const QString modelKey = QStringLiteral("assistant_model");
const QString timeoutKey = QStringLiteral("assistant_timeout_seconds");

constexpr int longestTimeout = 10;
constexpr qsizetype longestValue = 2000;

bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    // Only the name localhost or a loopback address literal counts; other host names are not
    // resolved.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

std::optional<int> timeoutSeconds(const QString &text)
{
    // Non-digits fail toInt; 0 and 11 fall outside 1..10 and are refused as well.
    bool ok = false;
    const int seconds = text.toInt(&ok);
    if (!ok || seconds < 1 || seconds > longestTimeout)
        return std::nullopt;
    return seconds;
}

} // namespace

bool AssistantSettings::owns(const QString &key)
{
    return key == urlKey || key == apiKeyName() || key == modelKey || key == timeoutKey;
}

std::optional<QString> AssistantSettings::problemWith(const QString &key, const QString &value)
{
    // An empty value means "unset", which store turns into deleting the row, so it is never
    // refused.
    if (value.isEmpty())
        return std::nullopt;
    // Length is counted in UTF-16 code units; 2001 or more is refused for every key.
    if (value.size() > longestValue)
        return QStringLiteral("Значение настройки «%1» длиннее %2 символов")
            .arg(key)
            .arg(longestValue);
    if (key == urlKey) {
        const QUrl url(value, QUrl::StrictMode);
        const bool https = url.scheme() == QLatin1String("https");
        const bool localHttp = url.scheme() == QLatin1String("http") && isLoopback(url);
        // https is accepted for any host; plain http only when the host is this machine; an
        // address without a host fails too.
        if (!url.isValid() || url.host().isEmpty() || (!https && !localHttp))
            return QStringLiteral("Адрес помощника должен начинаться с https:// (http:// — "
                                  "только для этой машины)");
    }
    if (key == timeoutKey && !timeoutSeconds(value))
        return QStringLiteral("Время ожидания помощника — целое число секунд от 1 до %1")
            .arg(longestTimeout);
    return std::nullopt;
}

void AssistantSettings::store(const Database &database, const QString &key, const QString &value)
{
    if (value.isEmpty()) {
        database.run(QStringLiteral("DELETE FROM app_settings WHERE key = ?"), {key});
        return;
    }
    // Upsert by key; the value is stored as JSON text of a string, which read decodes with
    // parseJsonText.
    database.run(QStringLiteral("INSERT INTO app_settings (key, value) VALUES (?, ?) "
                                "ON CONFLICT (key) DO UPDATE SET value = excluded.value"),
                 {key, toJsonText(QJsonValue(value))});
}

AssistantSettings AssistantSettings::read(const Database &database)
{
    AssistantSettings settings;
    database.readPrepared(
        QStringLiteral("SELECT key, value FROM app_settings WHERE key IN (?, ?, ?, ?)"),
        {urlKey, apiKeyName(), modelKey, timeoutKey}, [&settings](QSqlQuery &query) {
            while (query.next()) {
                const QString key = query.value(0).toString();
                const QString value
                    = parseJsonText(query.value(1).toString()).value_or(QJsonValue()).toString();
                // A value stored by hand that this build would refuse counts as not set.
                if (value.isEmpty() || problemWith(key, value))
                    continue;
                if (key == urlKey)
                    settings.url = QUrl(value);
                else if (key == apiKeyName())
                    settings.apiKey = value;
                else if (key == modelKey)
                    settings.model = value;
                else if (key == timeoutKey)
                    settings.timeout = std::chrono::seconds(*timeoutSeconds(value));
            }
        });
    return settings;
}
