#pragma once

#include <QHash>
#include <QScopeGuard>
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
    // reused. read(query) takes what it needs from the result; the statement is reset right
    // after, since a statement left mid-result keeps its read transaction open, which blocks
    // checkpoints and makes this connection's next write fail once someone else has written.
    template<typename Read>
    auto readPrepared(const QString &sql, const QVariantList &values, Read read) const
    {
        QSqlQuery &query = runPrepared(sql, values);
        const auto reset = qScopeGuard([&query] { query.finish(); });
        return read(query);
    }

    int schemaVersion() const;

private:
    friend class Transaction;

    QSqlQuery &runPrepared(const QString &sql, const QVariantList &values) const;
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
