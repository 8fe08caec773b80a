// Opening the database: WAL, foreign keys, and migrations keyed on PRAGMA user_version.

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Migrations.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class DatabaseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_directory.emplace().isValid()); }

    void freshFileReachesLatestLevel()
    {
        const Database database(path());
        QCOMPARE(database.schemaVersion(), latestSchemaVersion());
        QSqlQuery journal = database.run(QStringLiteral("PRAGMA journal_mode"));
        QVERIFY(journal.next());
        QCOMPARE(journal.value(0).toString(), QStringLiteral("wal"));
        QSqlQuery keys = database.run(QStringLiteral("PRAGMA foreign_keys"));
        QVERIFY(keys.next());
        QCOMPARE(keys.value(0).toInt(), 1);
    }

    void filesAreReadableByTheOwnerOnly()
    {
        const Database database(path());
        database.run(QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('k', '1')"));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther;
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            const QFileInfo file(path() + suffix);
            QVERIFY2(file.exists(), qPrintable(file.filePath()));
            QCOMPARE(file.permissions() & others, QFileDevice::Permissions());
        }
    }

    void reopeningKeepsDataAndLevel()
    {
        {
            const Database database(path());
            database.run(QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('k', '1')"));
        }
        const Database reopened(path());
        QCOMPARE(reopened.schemaVersion(), latestSchemaVersion());
        QSqlQuery row
            = reopened.run(QStringLiteral("SELECT value FROM app_settings WHERE key = 'k'"));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QStringLiteral("1"));
    }

    void foreignKeysAreEnforced()
    {
        const Database database(path());
        QVERIFY_THROWS_EXCEPTION(
            DatabaseError,
            database.run(QStringLiteral("INSERT INTO sessions (user_id, token_hash, created_at, "
                                        "expires_at) VALUES (999, x'00', 'a', 'b')")));
    }

    void refusesFileOfNewerBuild()
    {
        {
            const Database database(path());
            database.run(QStringLiteral("PRAGMA user_version = %1").arg(latestSchemaVersion() + 1));
        }
        QVERIFY_THROWS_EXCEPTION(DatabaseError, Database{path()});
    }

private:
    QString path() const { return m_directory->filePath(QStringLiteral("tivola.sqlite")); }

    std::optional<QTemporaryDir> m_directory;
};

QTEST_GUILESS_MAIN(DatabaseTest)
#include "tst_database.moc"
