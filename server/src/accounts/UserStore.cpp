/*
 * Reads and writes the users table. create inserts with ON CONFLICT (email) DO NOTHING and reads
 * the id from RETURNING, so a taken e-mail gives nullopt instead of an error. Lookups go through
 * findOne, which pairs selectColumns with readUser so that column positions agree. Every method
 * that takes an e-mail normalises it before querying.
 */
#include "accounts/UserStore.h"

#include "db/Database.h"
#include "db/SqlRow.h"
#include "db/StoredTime.h"

#include <QSqlQuery>

namespace {

// A null QVariant of string type is bound, so an absent value is stored as SQL NULL.
QVariant nullableValue(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant(QMetaType::fromType<QString>());
}

} // namespace

UserStore::UserStore(const Database &database)
    : m_database(database)
{}

std::optional<qint64> UserStore::create(const NewUser &user) const
{
    // The same consentsGivenAt fills both terms_accepted_at and pd_consent_at. The super-admin
    // flag is stored as 1 or 0.
    return m_database.read(
        QStringLiteral("INSERT INTO users (email, password_hash, role, display_name, "
                       "is_super_admin, birth_date, guardian_email, terms_accepted_at, "
                       "pd_consent_at, guardian_consent_at, created_at) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                       "ON CONFLICT (email) DO NOTHING RETURNING id"),
        {normalizeEmail(user.email), QString::fromLatin1(user.passwordHash), roleName(user.role),
         user.displayName, user.isSuperAdmin ? 1 : 0, nullableValue(user.birthDate),
         nullableValue(user.guardianEmail), nullableValue(user.consentsGivenAt),
         nullableValue(user.consentsGivenAt), nullableValue(user.guardianConsentAt), storedNow()},
        [](QSqlQuery &inserted) -> std::optional<qint64> {
            // No returned row means the conflict on email suppressed the insert.
            if (!inserted.next())
                return std::nullopt;
            return inserted.value(0).toLongLong();
        });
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
    // The hash is stored as text and read back as Latin-1 bytes, the reverse of setPasswordHash.
    return Credentials{query.value(0).toLongLong(), query.value(1).toString().toLatin1()};
}

void UserStore::setPasswordHash(qint64 userId, const QByteArray &passwordHash) const
{
    m_database.run(QStringLiteral("UPDATE users SET password_hash = ? WHERE id = ?"),
                   {QString::fromLatin1(passwordHash), userId});
}

void UserStore::setCertificateName(qint64 userId, const QString &name) const
{
    m_database.run(QStringLiteral("UPDATE users SET certificate_name = ? WHERE id = ?"),
                   {name, userId});
}

// readUser reads these columns by position 0 to 9, so adding or reordering a column means changing
// both.
QString UserStore::selectColumns()
{
    return QStringLiteral("u.id, u.email, u.role, u.display_name, u.is_super_admin, "
                          "u.forum_readonly, u.is_banned_community, u.community_banned_until, "
                          "u.certificate_name, u.created_at");
}

User UserStore::readUser(const SqlRow &row)
{
    User user;
    user.id = row.integer(0);
    user.email = row.text(1);
    // A stored role name that roleFromName does not know is read as Teen.
    user.role = roleFromName(row.text(2)).value_or(Role::Teen);
    user.displayName = row.text(3);
    user.isSuperAdmin = row.integer(4) != 0;
    // isBannedCommunity is taken as stored. The same until-date also bounds the read-only flag
    // below: a flag of 1 with a date already past reads as false.
    user.isBannedCommunity = row.integer(6) != 0;
    user.communityBannedUntil = row.optionalText(7);
    // A read-only restriction ends by itself at its date: the flag stays stored but no longer
    // counts, so nobody has to lift it and the program offers writing again at once.
    user.forumReadonly = row.integer(5) != 0
        && (!user.communityBannedUntil || *user.communityBannedUntil > storedNow());
    user.certificateName = row.optionalText(8);
    user.createdAt = row.text(9);
    return user;
}

// condition is always one of the literals above, never outside input.
std::optional<User> UserStore::findOne(const QString &condition, const QVariant &value) const
{
    // Only the first matching row is read; the value is bound, not pasted into the SQL.
    QSqlQuery query = m_database.run(
        QStringLiteral("SELECT %1 FROM users u WHERE %2").arg(selectColumns(), condition), {value});
    if (!query.next())
        return std::nullopt;
    return readUser(QueryRow(query));
}
