#pragma once

#include <QString>

// What --db names: an SQLite file by its path, or a PostgreSQL database as
// postgresql://user@host:port/dbname (an empty host means the local server's Unix socket).
// The address never carries a password, since command lines show in process lists and shell
// history: libpq reads it from PGPASSWORD or ~/.pgpass.
class DatabaseAddress
{
public:
    enum class Engine { Sqlite, Postgres };

    // Throws DatabaseError with a Russian message for an address that cannot be used.
    static DatabaseAddress parse(const QString &text);

    Engine engine() const { return m_engine; }
    bool isFile() const { return m_engine == Engine::Sqlite; }
    QString filePath() const { return m_filePath; }
    QString host() const { return m_host; } // empty: the default Unix socket
    int port() const { return m_port; } // -1: the default port
    QString user() const { return m_user; } // empty: the name of the user running the server
    QString databaseName() const { return m_databaseName; }

private:
    Engine m_engine = Engine::Sqlite;
    QString m_filePath;
    QString m_host;
    int m_port = -1;
    QString m_user;
    QString m_databaseName;
};
