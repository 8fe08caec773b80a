/*
 * Reads and writes rows of the certificates table through Database::read, so each call runs one
 * statement whose result is taken and reset at once. Every read selects the same column list and
 * turns each row into an IssuedCertificate with certificateOf. addUnlessHeld inserts in one
 * statement and reports the new id or nothing.
 */
#include "certificates/CertificateStore.h"

#include "db/Database.h"
#include "db/StoredTime.h"

namespace {

// certificateOf reads by position, so this order must match its indices 0 to 5.
const QString columns = QStringLiteral("id, user_id, kind, code, recipient_name, issued_at");

std::optional<IssuedCertificate> certificateOf(const QSqlQuery &query)
{
    const std::optional<CertificateKind> kind
        = CertificateKinds::fromName(query.value(2).toString());
    // A row with an unrecognised kind gives nullopt: find and held then report nothing, and ofUser
    // skips the row.
    if (!kind) // the table's check allows no other
        return std::nullopt;
    return IssuedCertificate{query.value(0).toLongLong(),
                             query.value(1).toLongLong(),
                             *kind,
                             query.value(3).toString(),
                             query.value(4).toString(),
                             fromStoredTime(query.value(5).toString())};
}

} // namespace

CertificateStore::CertificateStore(const Database &database)
    : m_database(database)
{}

std::optional<IssuedCertificate> CertificateStore::find(qint64 id) const
{
    return m_database.read(
        QStringLiteral("SELECT %1 FROM certificates WHERE id = ?").arg(columns), {id},
        [](QSqlQuery &query) { return query.next() ? certificateOf(query) : std::nullopt; });
}

std::optional<IssuedCertificate> CertificateStore::held(qint64 userId, CertificateKind kind) const
{
    return m_database.read(
        QStringLiteral("SELECT %1 FROM certificates WHERE user_id = ? AND kind = ?").arg(columns),
        {userId, CertificateKinds::name(kind)},
        [](QSqlQuery &query) { return query.next() ? certificateOf(query) : std::nullopt; });
}

QList<IssuedCertificate> CertificateStore::ofUser(qint64 userId) const
{
    return m_database.read(
        QStringLiteral("SELECT %1 FROM certificates WHERE user_id = ? ORDER BY id").arg(columns),
        {userId}, [](QSqlQuery &query) {
            // Rows certificateOf cannot read are left out, so the list may be shorter than the
            // rows matched.
            QList<IssuedCertificate> certificates;
            while (query.next()) {
                if (std::optional<IssuedCertificate> certificate = certificateOf(query))
                    certificates.append(*certificate);
            }
            return certificates;
        });
}

std::optional<qint64> CertificateStore::addUnlessHeld(const IssuedCertificate &certificate) const
{
    // No conflict target: the user's kind and the code are both unique, and either ends it.
    return m_database.read(
        QStringLiteral("INSERT INTO certificates (user_id, kind, code, recipient_name, issued_at) "
                       "VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING RETURNING id"),
        {certificate.userId, CertificateKinds::name(certificate.kind), certificate.code,
         certificate.recipientName, storedTime(certificate.issuedAt)},
        [](QSqlQuery &query) {
            // On a conflict DO NOTHING inserts nothing and RETURNING yields no row, so nullopt
            // covers both a kind already held and a code already taken; the caller cannot tell
            // which.
            return query.next() ? std::optional(query.value(0).toLongLong()) : std::nullopt;
        });
}
