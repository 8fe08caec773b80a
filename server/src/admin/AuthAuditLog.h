#pragma once

#include <QJsonArray>
#include <QString>

class Database;

// The sign-in audit as the console reads it, newest first: time, e-mail, result and device.
namespace AuthAuditLog {

constexpr int defaultLimit = 50;
constexpr int mostAtOnce = 500;

QJsonArray latest(const Database &database, int limit);

// "windows · Windows 10 · ru" from the stored device_info JSON; "" when nothing usable is there.
QString deviceText(const QString &storedDeviceInfo);

} // namespace AuthAuditLog
