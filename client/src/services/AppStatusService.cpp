/*
 * Decides whether the program may run by asking the server's /app-status and turning the answer
 * into an AppStatusInfo, kept in a process-wide cache for cacheSeconds. No connectivity gives the
 * offline record. A 5xx status, a body that is not a JSON object, a wrongly typed field or a
 * transport failure gives the unreachable record, which sets maintenance. Every outcome, offline
 * included, is remembered, so only dropCache forces a fresh check inside the two minutes.
 */
#include "services/AppStatusService.h"

#include "config/ApiConfig.h"
#include "config/BuildInfo.h"
#include "net/HttpTransport.h"
#include "services/ConnectivityService.h"
#include "utils/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace std::chrono_literals;

const QString AppStatusInfo::defaultMaintenanceMessage
    = QStringLiteral("Приложение обновляется, будет доступно в течение 24 часов");

namespace {

struct Cache
{
    std::optional<AppStatusInfo> record;
    // The time of the last remember, against which evaluate measures the cache's age.
    QDateTime madeAt;
};

Cache &cache()
{
    static Cache c;
    return c;
}

AppStatusInfo remember(const AppStatusInfo &record)
{
    cache().record = record;
    cache().madeAt = Clock::now();
    return record;
}

bool readText(const QJsonObject &answer, const QString &key, QString *out)
{
    const QJsonValue value = answer.value(key);
    // An absent or null field leaves the default and still counts as success; only a present field
    // of another type fails.
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    *out = value.toString();
    return true;
}

bool readInt(const QJsonObject &answer, const QString &key, int *out)
{
    const QJsonValue value = answer.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isDouble())
        return false;
    *out = value.toInt();
    return true;
}

// Turns each changelog entry into text: 3 gives "3", objects and arrays give compact JSON, and
// null gives "", which the caller drops.
QString itemText(const QJsonValue &item)
{
    if (item.isString())
        return item.toString();
    if (item.isDouble())
        return QString::number(item.toDouble());
    if (item.isBool())
        return item.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (item.isObject())
        return QString::fromUtf8(QJsonDocument(item.toObject()).toJson(QJsonDocument::Compact));
    if (item.isArray())
        return QString::fromUtf8(QJsonDocument(item.toArray()).toJson(QJsonDocument::Compact));
    return {};
}

} // namespace

AppStatusInfo AppStatusInfo::offlineRecord()
{
    AppStatusInfo record;
    record.offline = true;
    return record;
}

AppStatusInfo AppStatusInfo::unreachableRecord()
{
    AppStatusInfo record;
    record.maintenance = true;
    return record;
}

std::optional<AppStatusInfo> AppStatusInfo::fromAnswer(const QJsonObject &answer,
                                                       const QString &versionName, int buildNumber)
{
    AppStatusInfo record;
    // The running version and build are the defaults, so when the server omits them the latest
    // equals the current one.
    record.latestVersion = versionName;
    record.latestBuild = buildNumber;
    const QJsonValue maintenance = answer.value(QStringLiteral("maintenance"));
    // Only a JSON true turns maintenance on; "true" or 1 leaves it off.
    record.maintenance = maintenance.isBool() && maintenance.toBool();
    if (!readText(answer, QStringLiteral("maintenance_message"), &record.maintenanceMessage)
        || !readInt(answer, QStringLiteral("min_build"), &record.minBuild)
        || !readText(answer, QStringLiteral("latest_version"), &record.latestVersion)
        || !readInt(answer, QStringLiteral("latest_build"), &record.latestBuild)
        || !readText(answer, QStringLiteral("download_windows"), &record.downloadWindows))
        return std::nullopt;

    const QJsonValue changelog = answer.value(QStringLiteral("changelog"));
    // A missing or null changelog converts to an empty array, so the loop below adds nothing.
    if (!changelog.isUndefined() && !changelog.isNull() && !changelog.isArray())
        return std::nullopt;
    for (const QJsonValue &item : changelog.toArray()) {
        const QString text = itemText(item);
        if (!text.isEmpty())
            record.changelog.append(text);
    }
    // A minBuild below 1 never requires an update; with minBuild 42, build 41 must update and
    // build 42 need not.
    record.updateRequired = record.minBuild >= 1 && buildNumber < record.minBuild;
    return record;
}

void AppStatusService::dropCache()
{
    cache().record.reset();
}

QCoro::Task<AppStatusInfo> AppStatusService::evaluate()
{
    // Reused while younger than 120 s: a record made 119 s ago is returned, one made 120 s ago is
    // fetched again.
    if (cache().record && cache().madeAt.secsTo(Clock::now()) < cacheSeconds)
        co_return AppStatusInfo(
            *cache().record); // a copy: QCoro moves from an lvalue handed to co_return

    const bool online = co_await ConnectivityService::hasInternet();
    if (!online)
        co_return remember(AppStatusInfo::offlineRecord());

    try {
        // Deliberately plain: no token and no device description before anyone signs in.
        QNetworkRequest request(QUrl(ApiConfig::baseUrl() + QStringLiteral("/app-status")));
        // The status call gets its own 8 s limit, shorter than jsonTimeLimit.
        const HttpResponse response = co_await HttpTransport::send(request, "GET", {}, 8s);
        // Only 5xx is treated as unreachable here; a 4xx answer is still parsed below.
        if (response.status >= 500)
            co_return remember(AppStatusInfo::unreachableRecord());
        const QJsonDocument document = QJsonDocument::fromJson(response.body);
        if (!document.isObject())
            co_return remember(AppStatusInfo::unreachableRecord());
        const auto record = AppStatusInfo::fromAnswer(document.object(), BuildInfo::versionName(),
                                                      BuildInfo::buildNumber());
        // A wrongly typed field makes fromAnswer give nullopt, which also becomes the unreachable
        // record.
        co_return remember(record.value_or(AppStatusInfo::unreachableRecord()));
    } catch (const TransportError &) {
        co_return remember(AppStatusInfo::unreachableRecord());
    }
}
