/*
 * Copies the allowed string fields of device_info into a fresh object and returns that object as
 * JSON text.
 */
#include "accounts/DeviceInfo.h"

#include "common/JsonText.h"

#include <QJsonObject>

namespace {

constexpr qsizetype longestField = 100;

} // namespace

std::optional<QString> deviceInfoToStore(const QJsonValue &sent)
{
    QJsonObject kept;
    for (const QLatin1String key : {QLatin1String("client_id"), QLatin1String("platform"),
                                    QLatin1String("os_version"), QLatin1String("locale")}) {
        // A value that is not an object reads as empty and non-string fields are skipped, so
        // either case yields nullopt when nothing else was kept.
        const QJsonValue value = sent.toObject().value(key);
        if (value.isString())
            kept.insert(key, value.toString().left(longestField));
    }
    if (kept.isEmpty())
        return std::nullopt;
    return toJsonText(kept);
}
