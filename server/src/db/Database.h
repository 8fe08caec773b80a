#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace tivola {

// One SQLite connection, used only from the thread that opened it. Opening creates the file
// when needed, switches to WAL, enables foreign keys and brings the schema up to date.
class Database
{
public:
    explicit Database(const QString &path); // throws DatabaseError
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Prepares and runs one statement with positional bound values; throws DatabaseError.
    QSqlQuery run(const QString &sql, const QVariantList &values = {}) const;

    int schemaVersion() const;

private:
    friend class Transaction;

    QString m_connectionName;
    QSqlDatabase m_connection;
};

// Rolls back unless committed, so an exception thrown half-way leaves nothing behind.
class Transaction
{
public:
    explicit Transaction(const Database &database); // throws DatabaseError
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit(); // throws DatabaseError

private:
    QSqlDatabase m_connection;
    bool m_finished = false;
};

} // namespace tivola
