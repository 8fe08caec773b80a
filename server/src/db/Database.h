#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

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

    // The same for a statement that runs on nearly every request: it is prepared once and
    // reused, so read its result before this statement runs again.
    QSqlQuery &runPrepared(const QString &sql, const QVariantList &values = {}) const;

    int schemaVersion() const;

private:
    friend class Transaction;

    void execute(QSqlQuery &query, const QVariantList &values) const;

    QString m_connectionName;
    QSqlDatabase m_connection;
    mutable QHash<QString, QSqlQuery> m_prepared;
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
