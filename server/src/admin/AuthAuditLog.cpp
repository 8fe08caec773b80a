/*
 * Turns auth_audit rows into console JSON, newest first with the higher id winning ties, and
 * condenses the stored device_info JSON into one short line.
 */
#include "admin/AuthAuditLog.h"

#include "db/Database.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace AuthAuditLog {

// Text that is not JSON, or not an object, gives an empty object and so "". Blank fields are
// dropped in the fixed platform, os_version, locale order, so {"platform":"ios","locale":"ru"}
// gives "ios · ru".
QString deviceText(const QString &storedDeviceInfo)
{
    const QJsonObject device = QJsonDocument::fromJson(storedDeviceInfo.toUtf8()).object();
    QStringList parts;
    for (const char *field : {"platform", "os_version", "locale"}) {
        const QString part = device.value(QLatin1String(field)).toString().trimmed();
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(" · "));
}

QJsonArray latest(const Database &database, int limit)
{
    return database.read(
        QStringLiteral("SELECT id, email, success, client_ip, device_info, attempted_at "
                       "FROM auth_audit ORDER BY attempted_at DESC, id DESC LIMIT ?"),
        {limit}, [](QSqlQuery &query) {
            QJsonArray logs;
            while (query.next()) {
                logs.append(QJsonObject{
                    {QStringLiteral("id"), query.value(0).toLongLong()},
                    {QStringLiteral("event_type"), QStringLiteral("Вход")},
                    {QStringLiteral("email"), query.value(1).toString()},
                    {QStringLiteral("success"), query.value(2).toInt() != 0 ? 1 : 0},
                    {QStringLiteral("ip_address"), query.value(3).toString()},
                    {QStringLiteral("device"), deviceText(query.value(4).toString())},
                    {QStringLiteral("created_at"), query.value(5).toString()},
                });
            }
            return logs;
        });
}

} // namespace AuthAuditLog
