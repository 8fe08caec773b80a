#include "accounts/UserStore.h"

#include "db/Database.h"
#include "db/StoredTime.h"

#include <QSqlQuery>

namespace {

std::optional<QString> nullableText(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
}

} // namespace

UserStore::UserStore(const Database &database)
    : m_database(database)
{}

std::optional<qint64> UserStore::create(const NewUser &user) const
{
    QSqlQuery query = m_database.run(
        QStringLiteral("INSERT INTO users (email, password_hash, role, display_name, "
                       "is_super_admin, created_at) VALUES (?, ?, ?, ?, ?, ?) "
                       "ON CONFLICT (email) DO NOTHING"),
        {normalizeEmail(user.email), QString::fromLatin1(user.passwordHash), roleName(user.role),
         user.displayName, user.isSuperAdmin ? 1 : 0, storedNow()});
    if (query.numRowsAffected() != 1)
        return std::nullopt;
    return query.lastInsertId().toLongLong();
}

std::optional<User> UserStore::findById(qint64 id) const
{
    return findOne(QStringLiteral("u.id = ?"), id);
}

std::optional<User> UserStore::findByEmail(const QString &email) const
{
    return findOne(QStringLiteral("u.email = ?"), normalizeEmail(email));
}

std::optional<Credentials> UserStore::credentials(const QString &email) const
{
    QSqlQuery query
        = m_database.run(QStringLiteral("SELECT id, password_hash FROM users WHERE email = ?"),
                         {normalizeEmail(email)});
    if (!query.next())
        return std::nullopt;
    return Credentials{query.value(0).toLongLong(), query.value(1).toString().toLatin1()};
}

QString UserStore::selectColumns()
{
    return QStringLiteral("u.id, u.email, u.role, u.display_name, u.is_super_admin, "
                          "u.forum_readonly, u.is_banned_community, u.community_banned_until, "
                          "u.certificate_name, u.created_at");
}

User UserStore::readUser(const QSqlQuery &row)
{
    User user;
    user.id = row.value(0).toLongLong();
    user.email = row.value(1).toString();
    user.role = roleFromName(row.value(2).toString()).value_or(Role::Teen);
    user.displayName = row.value(3).toString();
    user.isSuperAdmin = row.value(4).toInt() != 0;
    user.forumReadonly = row.value(5).toInt() != 0;
    user.isBannedCommunity = row.value(6).toInt() != 0;
    user.communityBannedUntil = nullableText(row.value(7));
    user.certificateName = nullableText(row.value(8));
    user.createdAt = row.value(9).toString();
    return user;
}

// condition is always one of the literals above, never outside input.
std::optional<User> UserStore::findOne(const QString &condition, const QVariant &value) const
{
    QSqlQuery query = m_database.run(
        QStringLiteral("SELECT %1 FROM users u WHERE %2").arg(selectColumns(), condition), {value});
    if (!query.next())
        return std::nullopt;
    return readUser(query);
}
