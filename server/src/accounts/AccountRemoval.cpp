/*
 * Removes a user inside one Transaction, committing only after every step has run. It looks up the
 * user's e-mail, lets the forum anonymise their posts, and blanks their sign-in audit rows. It
 * then deletes the rows kept under that address and the unsent mail, and finally the user row; an
 * unknown id returns false before any write.
 */
#include "accounts/AccountRemoval.h"

#include "db/Database.h"

#include <QSqlQuery>

AccountRemoval::AccountRemoval(const Database &database, ForumAnonymiser anonymiseForum)
    : m_database(database),
      m_anonymiseForum(std::move(anonymiseForum))
{}

bool AccountRemoval::remove(qint64 userId) const
{
    // The e-mail is read first because the codes, throttle, registration and outbox rows are keyed
    // by address, not by id.
    Transaction transaction(m_database);
    const QString email = m_database.read(
        QStringLiteral("SELECT email FROM users WHERE id = ?"), {userId},
        [](QSqlQuery &query) { return query.next() ? query.value(0).toString() : QString(); });
    // No such user, or an empty address, returns false before anything is written.
    if (email.isEmpty())
        return false;
    if (m_anonymiseForum)
        m_anonymiseForum(m_database, userId);
    // Before the user row goes: afterwards nothing ties these rows to the person.
    m_database.run(QStringLiteral("UPDATE auth_audit SET email = '', device_info = NULL, "
                                  "client_ip = '' WHERE user_id = ? OR email = ?"),
                   {userId, email});
    // The table names come from this fixed list, and the address is always bound as a parameter.
    for (const char *table : {"one_time_codes", "login_throttle", "pending_registrations"}) {
        m_database.run(
            QStringLiteral("DELETE FROM %1 WHERE email = ?").arg(QLatin1StringView(table)),
            {email});
    }
    // Unsent mail may hold codes and the name; sent mail keeps only its row for the figures.
    m_database.run(QStringLiteral("DELETE FROM mail_outbox WHERE recipient = ? "
                                  "AND state <> 'sent'"),
                   {email});
    // This runs after the delete, so it only blanks the recipient of the sent rows that remain.
    m_database.run(QStringLiteral("UPDATE mail_outbox SET recipient = '' WHERE recipient = ?"),
                   {email});
    // The user row goes last, after every step that needed its address.
    m_database.run(QStringLiteral("DELETE FROM users WHERE id = ?"), {userId});
    transaction.commit();
    return true;
}
