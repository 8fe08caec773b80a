/*
 * Reads and writes pending_registrations through Database with positional parameters. Every lookup
 * goes through findOne(), which adds an expiry test so that stale rows act as absent. Every row is
 * decoded by readRegistration() from the shared column list. start() prunes expired rows and
 * upserts by e-mail, returning the stored row and the guardian link in plain form; only the link's
 * hash reaches the table. confirmGuardian() and findByConsentLink() find rows by hashing the link
 * they are given.
 */
#include "accounts/PendingRegistrationStore.h"

#include "accounts/SecretTokens.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/StoredTime.h"

#include <QSqlQuery>

namespace {

// The order here fixes the indexes readRegistration() uses, so a change must be made in both
// places. The same list also serves as every RETURNING clause.
const QString columns = QStringLiteral(
    "id, token, email, password_hash, role, display_name, birth_date, guardian_email, "
    "guardian_confirmed_at, consents_given_at, expires_at");

// Expects a row already positioned by next(); it reads columns by position, not by name.
PendingRegistration readRegistration(const QSqlQuery &row)
{
    PendingRegistration registration;
    registration.id = row.value(0).toLongLong();
    registration.pendingToken = row.value(1).toString();
    registration.email = row.value(2).toString();
    // The hash is stored as text. libsodium's hash strings are ASCII, so Latin-1 gives back the
    // same bytes that hash() produced.
    registration.passwordHash = row.value(3).toString().toLatin1();
    // An unknown role name decodes as Role::Teen instead of failing the read.
    registration.role = roleFromName(row.value(4).toString()).value_or(Role::Teen);
    registration.displayName = row.value(5).toString();
    // A NULL birth date or confirmation leaves the optional unset, and an unset
    // guardianConfirmedAt is what waitsForGuardian() tests.
    if (!row.value(6).isNull())
        registration.birthDate = QDate::fromString(row.value(6).toString(), Qt::ISODate);
    registration.guardianEmail = row.value(7).toString();
    if (!row.value(8).isNull())
        registration.guardianConfirmedAt = row.value(8).toString();
    registration.consentsGivenAt = row.value(9).toString();
    registration.expiresAt = row.value(10).toString();
    return registration;
}

QVariant textOrNull(const QString &text)
{
    // Empty text is bound as a typed SQL NULL rather than an empty string, which keeps birth_date
    // NULL for adults so readRegistration() leaves it unset.
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

} // namespace

PendingRegistrationStore::PendingRegistrationStore(const Database &database)
    : m_database(database)
{}

std::optional<PendingRegistration>
PendingRegistrationStore::findByToken(const QString &pendingToken) const
{
    return findOne(QStringLiteral("token = ?"), pendingToken);
}

std::optional<PendingRegistration> PendingRegistrationStore::findByEmail(const QString &email) const
{
    return findOne(QStringLiteral("email = ?"), email);
}

std::optional<PendingRegistration>
PendingRegistrationStore::findByConsentLink(const QString &consentToken) const
{
    // The given link is hashed to match the stored hash. Once confirmGuardian() clears that hash,
    // the link finds nothing.
    return findOne(QStringLiteral("consent_token_hash = ? AND guardian_confirmed_at IS NULL"),
                   SecretTokens::hash(consentToken.toUtf8()));
}

StartedRegistration PendingRegistrationStore::start(const PendingRegistration &registration) const
{
    const SqlDialect &sql = m_database.dialect();
    // Prunes every expired registration, for any e-mail, on each start; lookups already skip these
    // rows through findOne().
    m_database.run(QStringLiteral("DELETE FROM pending_registrations WHERE expires_at <= %1")
                       .arg(sql.momentFromNow()));
    const QString consentToken
        = registration.needsGuardian() ? QString::fromLatin1(SecretTokens::generate()) : QString();
    // Without a guardian the column gets a NULL typed as a byte array, so no hash of an empty
    // token is ever stored.
    const QVariant consentHash = consentToken.isEmpty()
        ? QVariant(QMetaType::fromType<QByteArray>())
        : QVariant(SecretTokens::hash(consentToken.toLatin1()));
    const QString birthDate
        = registration.birthDate ? registration.birthDate->toString(Qt::ISODate) : QString();
    // One upsert on the unique e-mail replaces any earlier row in place. It writes a fresh handle,
    // resets guardian_confirmed_at to NULL and sets new created_at and expires_at, so the old
    // handle and link stop matching. For example, lifetimeDays 7 gives 7*24*60*60 = 604800 seconds
    // ahead for expires_at. RETURNING gives back the row as stored, including its id.
    const PendingRegistration stored = m_database.read(
        QStringLiteral(
            "INSERT INTO pending_registrations (email, token, password_hash, role, "
            "display_name, birth_date, guardian_email, consent_token_hash, "
            "guardian_confirmed_at, consents_given_at, created_at, expires_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, %1, %2) ON CONFLICT (email) DO UPDATE SET "
            "token = excluded.token, password_hash = excluded.password_hash, "
            "role = excluded.role, display_name = excluded.display_name, "
            "birth_date = excluded.birth_date, guardian_email = excluded.guardian_email, "
            "consent_token_hash = excluded.consent_token_hash, guardian_confirmed_at = NULL, "
            "consents_given_at = excluded.consents_given_at, created_at = excluded.created_at, "
            "expires_at = excluded.expires_at RETURNING %3")
            .arg(sql.momentFromNow(), sql.momentFromNow(lifetimeDays * 24 * 60 * 60), columns),
        {registration.email, QString::fromLatin1(SecretTokens::generate()),
         QString::fromLatin1(registration.passwordHash), roleName(registration.role),
         registration.displayName, textOrNull(birthDate), textOrNull(registration.guardianEmail),
         consentHash, registration.consentsGivenAt},
        [](QSqlQuery &row) {
            // An INSERT with RETURNING yields one row. Finding none throws rather than returning a
            // blank registration.
            if (!row.next())
                throw DatabaseError("the new registration came back empty");
            return readRegistration(row);
        });
    return StartedRegistration{stored, consentToken};
}

QString PendingRegistrationStore::renewConsentLink(qint64 id) const
{
    // Only the hash is written and the plain token is returned for mailing. There is no expiry or
    // confirmation test here; the caller chooses the id.
    const QByteArray token = SecretTokens::generate();
    m_database.run(QStringLiteral("UPDATE pending_registrations SET consent_token_hash = ? "
                                  "WHERE id = ?"),
                   {SecretTokens::hash(token), id});
    return QString::fromLatin1(token);
}

std::optional<PendingRegistration>
PendingRegistrationStore::confirmGuardian(const QString &consentToken) const
{
    // One statement: of two confirmations sent at once, one finds the link and spends it.
    const SqlDialect &sql = m_database.dialect();
    // Matching and clearing happen in one UPDATE, so the link is spent as it is used. An expired
    // or already-confirmed row returns nothing, which gives nullopt. %1 is both the time written
    // and the time compared against expires_at.
    return m_database.read(
        QStringLiteral("UPDATE pending_registrations SET guardian_confirmed_at = %1, "
                       "consent_token_hash = NULL WHERE consent_token_hash = ? "
                       "AND guardian_confirmed_at IS NULL AND expires_at > %1 RETURNING %2")
            .arg(sql.momentFromNow(), columns),
        {SecretTokens::hash(consentToken.toUtf8())},
        [](QSqlQuery &row) -> std::optional<PendingRegistration> {
            if (!row.next())
                return std::nullopt;
            return readRegistration(row);
        });
}

// Deletes by id whatever the row's expiry or state.
void PendingRegistrationStore::remove(qint64 id) const
{
    m_database.run(QStringLiteral("DELETE FROM pending_registrations WHERE id = ?"), {id});
}

// condition is always one of the literals above, never outside input.
std::optional<PendingRegistration> PendingRegistrationStore::findOne(const QString &condition,
                                                                     const QVariant &value) const
{
    // The condition is spliced into the SQL text while the value is bound as a parameter. The
    // expiry test makes an expired row read as absent even before start() prunes it.
    return m_database.read(
        QStringLiteral("SELECT %1 FROM pending_registrations WHERE %2 AND expires_at > %3")
            .arg(columns, condition, m_database.dialect().momentFromNow()),
        {value}, [](QSqlQuery &row) -> std::optional<PendingRegistration> {
            if (!row.next())
                return std::nullopt;
            return readRegistration(row);
        });
}
