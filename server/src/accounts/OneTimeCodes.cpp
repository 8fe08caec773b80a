/*
 * Issues and checks six-digit codes, keeping one live code per purpose and e-mail. Only a salted,
 * keyed hash of each code is stored. issue replaces any earlier code and resets its attempt count,
 * while check spends one attempt before comparing and deletes a matching code, so each code works
 * once. Expiry is compared against the database's current moment.
 */
#include "accounts/OneTimeCodes.h"

#include "accounts/Sodium.h"
#include "db/Database.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <sodium.h>

namespace {

// The salt is used as the hash key, so it is exactly as long as a generichash key.
constexpr int saltBytes = crypto_generichash_KEYBYTES;

QString purposeName(OneTimeCodes::Purpose purpose)
{
    switch (purpose) {
    case OneTimeCodes::Purpose::Registration:
        return QStringLiteral("registration");
    case OneTimeCodes::Purpose::PasswordReset:
        return QStringLiteral("password_reset");
    }
    // Every enumerator returns above, so only a value outside the enum reaches this point.
    Q_UNREACHABLE();
}

// Keyed by a random salt: equal codes hash differently, and a copy of the table does not give
// the codes away without a search per row.
QByteArray codeHash(const QByteArray &salt, const QString &code)
{
    const QByteArray text = code.toLatin1();
    QByteArray digest(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(
        reinterpret_cast<unsigned char *>(digest.data()), size_t(digest.size()),
        reinterpret_cast<const unsigned char *>(text.constData()), quint64(text.size()),
        reinterpret_cast<const unsigned char *>(salt.constData()), size_t(salt.size()));
    return digest;
}

} // namespace

OneTimeCodes::OneTimeCodes(const Database &database)
    : m_database(database)
{}

QString OneTimeCodes::issue(Purpose purpose, const QString &email) const
{
    requireSodium();
    // The number is uniform over 0 to 999999 and zero-padded, so 4217 becomes "004217" and every
    // code has six digits.
    const QString code
        = QStringLiteral("%1").arg(randombytes_uniform(1000000), 6, 10, QLatin1Char('0'));
    QByteArray salt(saltBytes, Qt::Uninitialized);
    randombytes_buf(salt.data(), size_t(salt.size()));

    const SqlDialect &sql = m_database.dialect();
    // Expired rows for any e-mail are removed whenever a code is issued.
    m_database.run(QStringLiteral("DELETE FROM one_time_codes WHERE expires_at <= %1")
                       .arg(sql.momentFromNow()));
    m_database.run(
        QStringLiteral("INSERT INTO one_time_codes (purpose, email, code_hash, salt, expires_at, "
                       "failed_attempts) VALUES (?, ?, ?, ?, %1, 0) ON CONFLICT (purpose, email) "
                       "DO UPDATE SET code_hash = excluded.code_hash, salt = excluded.salt, "
                       "expires_at = excluded.expires_at, failed_attempts = 0")
            .arg(sql.momentFromNow(validMinutes * 60)),
        {purposeName(purpose), email, codeHash(salt, code), salt});
    return code;
}

OneTimeCodes::Check OneTimeCodes::check(Purpose purpose, const QString &email,
                                        const QString &code) const
{
    const SqlDialect &sql = m_database.dialect();
    const QVariantList key{purposeName(purpose), email};
    // Every check costs one attempt, a correct one included, before the code is compared. A row
    // past its expiry or out of attempts is not updated and returns no hash.
    const auto counted = m_database.read(
        QStringLiteral(
            "UPDATE one_time_codes SET failed_attempts = failed_attempts + 1 "
            "WHERE purpose = ? AND email = ? AND expires_at > %1 AND failed_attempts < ? "
            "RETURNING code_hash, salt")
            .arg(sql.momentFromNow()),
        key + QVariantList{attemptsAllowed},
        [](QSqlQuery &row) -> std::optional<std::pair<QByteArray, QByteArray>> {
            if (!row.next())
                return std::nullopt;
            return std::pair(row.value(0).toByteArray(), row.value(1).toByteArray());
        });
    if (!counted) {
        // Explains why nothing was counted: no row gives Missing, an unexpired row must be out of
        // attempts, and an expired row gives Expired even when it is also out of attempts.
        return m_database.read(QStringLiteral("SELECT expires_at > %1 FROM one_time_codes "
                                              "WHERE purpose = ? AND email = ?")
                                   .arg(sql.momentFromNow()),
                               key, [](QSqlQuery &row) {
                                   if (!row.next())
                                       return Check::Missing;
                                   return row.value(0).toBool() ? Check::TooManyAttempts
                                                                : Check::Expired;
                               });
    }

    const auto &[storedHash, salt] = *counted;
    const QByteArray offered = codeHash(salt, code);
    requireSodium();
    // sodium_memcmp compares in constant time and needs equal lengths, so the lengths are checked
    // first.
    if (offered.size() != storedHash.size()
        || sodium_memcmp(offered.constData(), storedHash.constData(), size_t(offered.size())) != 0)
        return Check::Wrong;
    // Used once: of two instances that both matched it, only one deletes it.
    const bool taken = m_database.read(
        QStringLiteral("DELETE FROM one_time_codes WHERE purpose = ? AND email = ? "
                       "AND code_hash = ? RETURNING email"),
        key + QVariantList{storedHash}, [](QSqlQuery &row) { return row.next(); });
    // The delete also matches the stored hash, so a code reissued in the meantime is not deleted;
    // in that case the check reports Missing.
    return taken ? Check::Matched : Check::Missing;
}

void OneTimeCodes::discard(Purpose purpose, const QString &email) const
{
    m_database.run(QStringLiteral("DELETE FROM one_time_codes WHERE purpose = ? AND email = ?"),
                   {purposeName(purpose), email});
}

// Matches the whole string only: \A and \z rule out surrounding text or a trailing newline.
bool OneTimeCodes::looksLikeCode(const QString &code)
{
    static const QRegularExpression sixDigits(QStringLiteral("\\A[0-9]{6}\\z"));
    return sixDigits.match(code).hasMatch();
}

// Wrong and TooManyAttempts have their own text, and every other result gets the expired text.
QString OneTimeCodes::refusalText(Check check)
{
    switch (check) {
    case Check::Wrong:
        return QStringLiteral("Неверный код");
    case Check::TooManyAttempts:
        return QStringLiteral("Слишком много неверных попыток. Запросите новый код.");
    case Check::Matched:
    case Check::Expired:
    case Check::Missing:
        break;
    }
    return QStringLiteral("Код устарел. Запросите новый код.");
}
