#pragma once

#include "identity/Role.h"

#include <QJsonObject>
#include <QString>

#include <optional>

class JsonWriter;

struct User
{
    qint64 id = 0;
    QString email;
    Role role = Role::Teen;
    QString displayName;
    bool isSuperAdmin = false;
    bool forumReadonly = false;
    bool isBannedCommunity = false;
    std::optional<QString> communityBannedUntil;
    std::optional<QString> certificateName;
    QString createdAt;

    // The user record every endpoint answers with.
    QJsonObject toJson() const;
    // The same record written as text, for answers sent on nearly every request.
    void writeJson(JsonWriter &writer) const;
};

// E-mails are compared and stored trimmed and lower-cased.
QString normalizeEmail(const QString &email);

// The longest e-mail address mail systems deliver to.
constexpr qsizetype longestEmail = 254;
