/*
 * Gives each test a throwaway database. Under SQLite it is a file in a temporary folder. When
 * TIVOLA_TEST_ENGINE asks for PostgreSQL, a uniquely named database is created on the server that
 * TIVOLA_TEST_POSTGRES names and dropped with force in the destructor. Both creating and dropping
 * go through runOnServer, which opens a short-lived QPSQL connection to the maintenance database
 * and aborts the run on any failure. The PostgreSQL address is the base address with its database
 * name replaced by the new one.
 */
#include "TestDatabase.h"

#include "db/DatabaseAddress.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Runs one statement on the server's maintenance database, through a connection of its own.
void runOnServer(const QString &statement)
{
    const QString base = qEnvironmentVariable("TIVOLA_TEST_POSTGRES");
    if (base.isEmpty()) {
        qFatal("TIVOLA_TEST_POSTGRES names no PostgreSQL server: run scripts/test, or set it to "
               "postgresql://USER@HOST:PORT/postgres (password in PGPASSWORD)");
    }
    const DatabaseAddress address = DatabaseAddress::parse(base);
    const QString connectionName = QStringLiteral("test-maintenance");
    {
        QSqlDatabase connection
            = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        connection.setHostName(address.host());
        connection.setPort(address.port());
        connection.setUserName(address.user());
        connection.setDatabaseName(address.databaseName());
        if (!connection.open())
            qFatal("cannot reach %s: %s", qPrintable(base),
                   qPrintable(connection.lastError().text()));
        QSqlQuery query(connection);
        if (!query.exec(statement))
            qFatal("%s failed: %s", qPrintable(statement), qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(connectionName);
}

QString uniqueDatabaseName()
{
    static QAtomicInteger<int> counter;
    // The process id keeps parallel suites apart and the counter keeps databases within one
    // process apart, e.g. tivola_test_4211_0 and then tivola_test_4211_1.
    return QStringLiteral("tivola_test_%1_%2")
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

TestDatabase::TestDatabase()
{
    // Both engines use the folder, since media and outbox paths live in it too.
    if (!m_directory.isValid())
        qFatal("no temporary folder: %s", qPrintable(m_directory.errorString()));
    if (!isPostgres()) {
        // The SQLite file sits in the temporary folder, so it is removed together with the folder.
        m_address = m_directory.filePath(QStringLiteral("tivola.sqlite"));
        return;
    }
    m_postgresName = uniqueDatabaseName();
    runOnServer(QStringLiteral("CREATE DATABASE %1").arg(m_postgresName));
    QString address = qEnvironmentVariable("TIVOLA_TEST_POSTGRES");
    address.truncate(address.lastIndexOf(QLatin1Char('/')) + 1);
    m_address = address + m_postgresName;
}

TestDatabase::~TestDatabase()
{
    // FORCE: a server process a failed test left behind must not keep the database.
    if (!m_postgresName.isEmpty())
        runOnServer(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(m_postgresName));
}

bool TestDatabase::isPostgres()
{
    return qEnvironmentVariable("TIVOLA_TEST_ENGINE") == QLatin1String("postgresql");
}
