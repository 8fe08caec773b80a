#pragma once

#include "db/NativeStatement.h"
#include "db/SqlDialect.h"

#include <QHash>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <memory>
#include <unordered_map>

// One connection to the database --db names (an SQLite file or a PostgreSQL database, see
// DatabaseAddress), used only from the thread that opened it. Opening brings the schema up to
// date; for SQLite it also creates the file when needed, switches to WAL and enables foreign
// keys.
class Database
{
public:
    explicit Database(const QString &address); // throws DatabaseError
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const SqlDialect &dialect() const { return m_dialect; }
    // What the constructor was given: another thread opens its own connection with it.
    const QString &address() const { return m_address; }

    // Runs one statement with positional bound values; throws DatabaseError.
    QSqlQuery run(const QString &sql, const QVariantList &values = {}) const;

    // The same, for a statement whose result is read at once: read(query) takes what it needs,
    // then the statement is reset. A statement left mid-result keeps its read transaction open
    // (SQLite), or, for INSERT … RETURNING, its write unfinished, so a transaction cannot commit.
    template<typename Read>
    auto read(const QString &sql, const QVariantList &values, Read read) const
    {
        QSqlQuery query = run(sql, values);
        const auto reset = qScopeGuard([&query] { query.finish(); });
        return read(query);
    }

    // The same for a statement that runs on nearly every request: it is prepared once and
    // reused. The reset matters even more here: the statement lives on, and a statement left
    // mid-result blocks checkpoints and makes this connection's next write fail once someone
    // else has written.
    template<typename Read>
    auto readPrepared(const QString &sql, const QVariantList &values, Read read) const
    {
        QSqlQuery &query = runPrepared(sql, values);
        const auto reset = qScopeGuard([&query] { query.finish(); });
        return read(query);
    }

    // For the few reads on nearly every request (who holds this bearer token?): the statement
    // is prepared once on this connection through the database's own client library, which
    // skips Qt SQL's costs around every run. read(row) gets the first row, or nullptr when
    // there is none; the statement is reset after it, so it holds no transaction between
    // requests. Values: QByteArray (bytes), QString (text), integers, or null.
    template<typename Read>
    auto readFirstRow(const QString &sql, const QVariantList &values, Read read) const
    {
        NativeStatement &statement = nativeStatement(sql);
        const auto reset = qScopeGuard([&statement] { statement.reset(); });
        return read(statement.run(values));
    }

    int schemaVersion() const;

private:
    friend class Transaction;

    Database(const DatabaseAddress &address, const QString &shownAs);
    QSqlQuery &runPrepared(const QString &sql, const QVariantList &values) const;
    void execute(QSqlQuery &query, const QVariantList &values) const;
    NativeStatement &nativeStatement(const QString &sql) const;

    SqlDialect m_dialect;
    QString m_address;
    QString m_connectionName;
    QSqlDatabase m_connection;
    mutable QHash<QString, QSqlQuery> m_prepared;
    mutable std::unordered_map<QString, std::unique_ptr<NativeStatement>> m_native;
};

// A transaction that writes (SqlDialect::beginWriting). Rolls back unless committed, so an
// exception thrown half-way leaves nothing behind.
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
