#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

class Database;

// The settings behind GET /api/app-status (maintenance notice, minimum and latest build, change
// log, download address). Each is stored as JSON text; a setting never stored is left out of the
// answer so the client falls back to its own default.
class AppSettings
{
public:
    explicit AppSettings(const Database &database);

    // A Russian message when the key is not one of the known settings or the value has the wrong type.
    static std::optional<QString> problemWith(const QString &key, const QJsonValue &value);

    // An operator's value: JSON when it parses as JSON of the setting's type, plain text
    // otherwise (so "1.0.2" needs no quotes).
    static QJsonValue fromOperatorText(const QString &key, const QString &text);

    // Both take a value that passed problemWith().
    void set(const QString &key, const QJsonValue &value) const;
    void setIfMissing(const QString &key, const QJsonValue &value) const;

    // Every setting that has a stored value, with its type.
    QJsonObject stored() const;

private:
    const Database &m_database;
};
