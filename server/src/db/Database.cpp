#include "db/Database.h"

#include "db/DatabaseError.h"
#include "db/Migrations.h"

#include <QAtomicInteger>
#include <QFile>
#include <QSqlError>

namespace {

QString nextConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("tivola-%1").arg(counter.fetchAndAddRelaxed(1));
}

[[noreturn]] void fail(const QString &what, const QSqlError &error)
{
    throw DatabaseError((what + QStringLiteral(": ") + error.text()).toStdString());
}

// The file holds password hashes and sign-in records: a new one is readable by its owner only.
// SQLite gives the -wal and -shm files the mode of the main file.
void createPrivately(const QString &path)
{
    QFile file(path);
    if (file.exists())
        return;
    if (!file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        throw DatabaseError(
            QStringLiteral("cannot create %1: %2").arg(path, file.errorString()).toStdString());
    }
}

} // namespace

Database::Database(const QString &path)
    : m_connectionName(nextConnectionName()),
      m_connection(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName))
{
    createPrivately(path);
    m_connection.setDatabaseName(path);
    if (!m_connection.open())
        fail(QStringLiteral("cannot open %1").arg(path), m_connection.lastError());
    run(QStringLiteral("PRAGMA journal_mode = WAL"));
    run(QStringLiteral("PRAGMA foreign_keys = ON"));
    // Operator commands write to the same file while the server runs.
    run(QStringLiteral("PRAGMA busy_timeout = 5000"));
    migrate(*this);
}

Database::~Database()
{
    m_prepared.clear();
    m_connection.close();
    m_connection = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

namespace {

QSqlQuery prepared(const QSqlDatabase &connection, const QString &sql)
{
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(QStringLiteral("cannot prepare statement"), query.lastError());
    return query;
}

} // namespace

QSqlQuery Database::run(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query = prepared(m_connection, sql);
    execute(query, values);
    return query;
}

QSqlQuery &Database::runPrepared(const QString &sql, const QVariantList &values) const
{
    auto statement = m_prepared.find(sql);
    if (statement == m_prepared.end())
        statement = m_prepared.emplace(sql, prepared(m_connection, sql));
    execute(*statement, values);
    return *statement;
}

void Database::execute(QSqlQuery &query, const QVariantList &values) const
{
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    if (!query.exec())
        fail(QStringLiteral("statement failed"), query.lastError());
}

int Database::schemaVersion() const
{
    QSqlQuery query = run(QStringLiteral("PRAGMA user_version"));
    return query.next() ? query.value(0).toInt() : 0;
}

Transaction::Transaction(const Database &database)
    : m_connection(database.m_connection)
{
    if (!m_connection.transaction())
        fail(QStringLiteral("cannot begin transaction"), m_connection.lastError());
}

Transaction::~Transaction()
{
    if (!m_finished)
        m_connection.rollback();
}

void Transaction::commit()
{
    if (!m_connection.commit())
        fail(QStringLiteral("cannot commit transaction"), m_connection.lastError());
    m_finished = true;
}
