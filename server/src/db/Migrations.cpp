#include "db/Migrations.h"

#include "db/Database.h"
#include "db/DatabaseError.h"

#include <QList>
#include <QStringList>

namespace {

// Append only: a released script never changes, later areas add their own at the end.
const QList<QStringList> &scripts()
{
    static const QList<QStringList> list{
        // 1: accounts and sign-in
        {
            QStringLiteral(R"(CREATE TABLE users (
                id INTEGER PRIMARY KEY AUTOINCREMENT,
                email TEXT NOT NULL UNIQUE,
                password_hash TEXT NOT NULL,
                role TEXT NOT NULL
                    CHECK (role IN ('teen', 'parent', 'social_worker', 'moderator', 'admin')),
                display_name TEXT NOT NULL,
                is_super_admin INTEGER NOT NULL DEFAULT 0,
                forum_readonly INTEGER NOT NULL DEFAULT 0,
                is_banned_community INTEGER NOT NULL DEFAULT 0,
                community_banned_until TEXT,
                certificate_name TEXT,
                birth_date TEXT,
                guardian_email TEXT,
                created_at TEXT NOT NULL))"),
            QStringLiteral(R"(CREATE TABLE sessions (
                id INTEGER PRIMARY KEY,
                user_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
                token_hash BLOB NOT NULL UNIQUE,
                created_at TEXT NOT NULL,
                expires_at TEXT NOT NULL,
                revoked_at TEXT))"),
            QStringLiteral("CREATE INDEX sessions_by_user ON sessions (user_id)"),
            QStringLiteral(R"(CREATE TABLE login_throttle (
                email TEXT PRIMARY KEY,
                consecutive_failures INTEGER NOT NULL,
                locked_until TEXT))"),
            QStringLiteral(R"(CREATE TABLE auth_audit (
                id INTEGER PRIMARY KEY,
                user_id INTEGER REFERENCES users (id) ON DELETE SET NULL,
                email TEXT NOT NULL,
                success INTEGER NOT NULL,
                client_ip TEXT NOT NULL,
                device_info TEXT,
                attempted_at TEXT NOT NULL))"),
            QStringLiteral("CREATE INDEX auth_audit_by_time ON auth_audit (attempted_at)"),
        },
        // 2: settings behind GET /api/app-status, each value stored as JSON text
        {
            QStringLiteral(R"(CREATE TABLE app_settings (
                key TEXT PRIMARY KEY,
                value TEXT NOT NULL))"),
        },
        // 3: sign-in failures counted per e-mail and client address, so strangers cannot lock
        // an account's owner out, with the time of the last one, so rows of e-mails that
        // stopped failing can be dropped; the old counts are only minutes of state
        {
            QStringLiteral("DROP TABLE login_throttle"),
            QStringLiteral(R"(CREATE TABLE login_throttle (
                email TEXT NOT NULL,
                client_ip TEXT NOT NULL,
                consecutive_failures INTEGER NOT NULL,
                locked_until TEXT,
                last_failure_at TEXT NOT NULL,
                PRIMARY KEY (email, client_ip)))"),
        },
    };
    return list;
}

} // namespace

int latestSchemaVersion()
{
    return int(scripts().size());
}

void migrate(Database &database)
{
    const int current = database.schemaVersion();
    if (current > latestSchemaVersion()) {
        throw DatabaseError(QStringLiteral("schema level %1 is newer than this build knows (%2)")
                                .arg(current)
                                .arg(latestSchemaVersion())
                                .toStdString());
    }
    for (int level = current; level < latestSchemaVersion(); ++level) {
        Transaction transaction(database);
        for (const QString &statement : scripts().at(level))
            database.run(statement);
        // PRAGMA takes no bound values; the level is our own counter, never outside input.
        database.run(QStringLiteral("PRAGMA user_version = %1").arg(level + 1));
        transaction.commit();
    }
}
