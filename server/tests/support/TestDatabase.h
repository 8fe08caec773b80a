#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh database for one test, and a temporary folder beside it. A suite runs on SQLite
// (a file in the folder) unless TIVOLA_TEST_ENGINE is "postgresql", as CTest sets it for each
// suite's _postgresql variant: then it gets a new database on the PostgreSQL server that
// TIVOLA_TEST_POSTGRES names (scripts/test starts one), dropped again at the end.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    static bool isPostgres();

    // What Database and --db take.
    QString address() const { return m_address; }
    QString folder() const { return m_directory.path(); }
    QString filePath(const QString &name) const { return m_directory.filePath(name); }

private:
    QTemporaryDir m_directory;
    QString m_postgresName;
    QString m_address;
};
