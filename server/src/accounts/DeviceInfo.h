#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// What the audit keeps of the device_info a client sends with its sign-in: only the fields the
// desktop client fills (client_id, platform, os_version, locale), text only and each cut short,
// so an anonymous caller cannot make the audit store whatever it likes. nullopt when none is
// there.
std::optional<QString> deviceInfoToStore(const QJsonValue &sent);
