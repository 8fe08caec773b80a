/*
 * Opens one named Qt SQL connection per Database, to an SQLite file or a PostgreSQL server, tunes
 * it and migrates the schema before any other use. run prepares afresh on each call; runPrepared
 * keeps QSqlQuery objects and nativeStatement keeps driver-level statements, both keyed by SQL
 * text and kept until destruction. Transaction shares the connection and wraps writes in the
 * dialect's begin statement and a commit or rollback.
 */
#include "db/Database.h"

#include "db/DatabaseError.h"
#include "db/Migrations.h"
#include "db/PostgresStatement.h"
#include "db/SqliteStatement.h"

#include <QAtomicInteger>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>

namespace {

QString nextConnectionName()
{
    // Qt registers connections by name, so each Database needs its own; atomic because other
    // threads open their own databases.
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
    // An existing file is left with whatever mode it already has.
    if (file.exists())
        return;
    if (!file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        throw DatabaseError(
            QStringLiteral("cannot create %1: %2").arg(path, file.errorString()).toStdString());
    }
}

void usePostgresAddress(QSqlDatabase &connection, const DatabaseAddress &address)
{
    if (!address.host().isEmpty())
        connection.setHostName(address.host());
    // DatabaseAddress::parse gives -1 for an absent port, so the driver's default stays.
    if (address.port() > 0)
        connection.setPort(address.port());
    if (!address.user().isEmpty())
        connection.setUserName(address.user());
    connection.setDatabaseName(address.databaseName());
    // An unreachable server is reported within seconds instead of hanging the start.
    connection.setConnectOptions(QStringLiteral("connect_timeout=10"));
}

} // namespace

Database::Database(const QString &address)
    : Database(DatabaseAddress::parse(address), address)
{}

Database::Database(const DatabaseAddress &address, const QString &shownAs)
    : m_dialect(address.engine()),
      m_address(shownAs),
      m_connectionName(nextConnectionName())
{
    if (address.isFile()) {
        createPrivately(address.filePath());
        m_connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        m_connection.setDatabaseName(address.filePath());
    } else {
        // Checked before addDatabase so a missing driver gives this message instead of a failed
        // open.
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
            throw DatabaseError("Драйвер PostgreSQL для Qt не установлен (пакет libqt6sql6-psql)");
        }
        m_connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        usePostgresAddress(m_connection, address);
    }
    if (!m_connection.open())
        fail(QStringLiteral("cannot open %1").arg(shownAs), m_connection.lastError());

    if (address.isFile()) {
        run(QStringLiteral("PRAGMA journal_mode = WAL"));
        run(QStringLiteral("PRAGMA foreign_keys = ON"));
        // Operator commands, and other instances on the same file, write while this one
        // runs: wait for their write to finish instead of failing.
        run(QStringLiteral("PRAGMA busy_timeout = 5000"));
    } else {
        // Keeps notices such as "relation already exists, skipping" out of the server log.
        run(QStringLiteral("SET client_min_messages TO warning"));
    }
    // Runs last, so migrations run with foreign keys on and the busy timeout set.
    migrate(*this);
}

Database::~Database()
{
    // Order matters: statements go before close, and the handle is emptied so that no copy held
    // here still refers to the connection when removeDatabase runs.
    m_native.clear(); // SQLite closes only a connection without unfinished statements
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
    // With values the statement is prepared and bound; without, it runs as plain text.
    if (!values.isEmpty()) {
        QSqlQuery query = prepared(m_connection, sql);
        execute(query, values);
        return query;
    }
    // Run directly: PostgreSQL prepares only queries and data changes, not BEGIN or CREATE.
    QSqlQuery query(m_connection);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        fail(QStringLiteral("statement failed"), query.lastError());
    return query;
}

QSqlQuery &Database::runPrepared(const QString &sql, const QVariantList &values) const
{
    // The SQL text is the key, so each distinct text adds an entry that lives until destruction.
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

NativeStatement &Database::nativeStatement(const QString &sql) const
{
    if (const auto found = m_native.find(sql); found != m_native.end())
        return *found->second;
    const QVariant handle = m_connection.driver()->handle();
    std::unique_ptr<NativeStatement> statement;
    // The driver handle's type name tells SQLite from PostgreSQL; any other driver throws.
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        statement = std::make_unique<SqliteStatement>(
            *static_cast<sqlite3 *const *>(handle.constData()), sql);
    } else if (qstrcmp(handle.typeName(), "pg_conn*") == 0) {
        statement = std::make_unique<PostgresStatement>(
            *static_cast<pg_conn *const *>(handle.constData()),
            "tivola_native_" + QByteArray::number(m_native.size()), sql);
    } else {
        throw DatabaseError("the database driver gives no native connection");
    }
    return *m_native.emplace(sql, std::move(statement)).first->second;
}

int Database::schemaVersion() const
{
    return read(m_dialect.readSchemaLevel(), {},
                [](QSqlQuery &query) { return query.next() ? query.value(0).toInt() : 0; });
}

Transaction::Transaction(const Database &database)
    : m_connection(database.m_connection)
{
    // Begins through run with the dialect's statement, while commit and rollback go through
    // QSqlDatabase.
    database.run(database.dialect().beginWriting());
}

Transaction::~Transaction()
{
    // Also reached after commit threw, since m_finished is set only after a successful commit.
    if (!m_finished)
        m_connection.rollback();
}

void Transaction::commit()
{
    if (!m_connection.commit())
        fail(QStringLiteral("cannot commit transaction"), m_connection.lastError());
    m_finished = true;
}
