// Opening the database (an SQLite file or a PostgreSQL database), migrations, and the pieces of
// SQL the dialect fills in.

#include "TestDatabase.h"

#include "db/Database.h"
#include "db/DatabaseAddress.h"
#include "db/DatabaseError.h"
#include "db/Migrations.h"
#include "db/SqlRow.h"
#include "db/StoredTime.h"

#include <QFileInfo>
#include <QFuture>
#include <QSqlQuery>
#include <QTest>
#include <QTimeZone>
#include <QtConcurrent>

class DatabaseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_store.emplace(); }
    void cleanup() { m_store.reset(); }

    void freshDatabaseReachesLatestLevel()
    {
        const Database database(address());
        QCOMPARE(database.schemaVersion(), latestSchemaVersion());
    }

    void sqliteFileWaitsForOtherWritersInWalMode()
    {
        if (TestDatabase::isPostgres())
            QSKIP("SQLite's own settings");
        const Database database(address());
        const auto pragma = [&database](const char *name) {
            QSqlQuery query = database.run(QStringLiteral("PRAGMA %1").arg(QLatin1String(name)));
            return query.next() ? query.value(0).toString() : QString();
        };
        QCOMPARE(pragma("journal_mode"), QStringLiteral("wal"));
        QCOMPARE(pragma("foreign_keys"), QStringLiteral("1"));
        QVERIFY(pragma("busy_timeout").toInt() >= 1000);
    }

    void filesAreReadableByTheOwnerOnly()
    {
        if (TestDatabase::isPostgres())
            QSKIP("the PostgreSQL server keeps its own files");
        const Database database(address());
        database.run(QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('k', '1')"));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther;
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            const QFileInfo file(address() + suffix);
            QVERIFY2(file.exists(), qPrintable(file.filePath()));
            QCOMPARE(file.permissions() & others, QFileDevice::Permissions());
        }
    }

    void reopeningKeepsDataAndLevel()
    {
        {
            const Database database(address());
            database.run(QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('k', '1')"));
        }
        const Database reopened(address());
        QCOMPARE(reopened.schemaVersion(), latestSchemaVersion());
        QSqlQuery row
            = reopened.run(QStringLiteral("SELECT value FROM app_settings WHERE key = 'k'"));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QStringLiteral("1"));
    }

    void instancesStartingTogetherMigrateOnce()
    {
        const QString target = address();
        QList<QFuture<int>> openings;
        for (int i = 0; i < 3; ++i) {
            openings.append(
                QtConcurrent::run([target] { return Database(target).schemaVersion(); }));
        }
        for (QFuture<int> &opening : openings)
            QCOMPARE(opening.result(), latestSchemaVersion());
    }

    void foreignKeysAreEnforced()
    {
        const Database database(address());
        QVERIFY_THROWS_EXCEPTION(
            DatabaseError,
            database.run(QStringLiteral("INSERT INTO sessions (user_id, token_hash, created_at, "
                                        "expires_at) VALUES (999, ?, 'a', 'b')"),
                         {QByteArray(1, '\0')}));
    }

    void refusesDatabaseOfNewerBuild()
    {
        {
            const Database database(address());
            database.run(database.dialect().writeSchemaLevel(latestSchemaVersion() + 1));
        }
        QVERIFY_THROWS_EXCEPTION(DatabaseError, Database{address()});
    }

    void storedTimeIsFixedWidthUtc_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("stored");
        const QDate leapDay(2024, 2, 29);
        QTest::newRow("utc, milliseconds dropped")
            << QDateTime(leapDay, QTime(23, 59, 58, 999), Qt::UTC)
            << QStringLiteral("2024-02-29T23:59:58Z");
        QTest::newRow("offset moved to utc across a year")
            << QDateTime(QDate(2025, 1, 1), QTime(1, 2, 3), QTimeZone(3 * 3600))
            << QStringLiteral("2024-12-31T22:02:03Z");
        QTest::newRow("first year") << QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)
                                    << QStringLiteral("0001-01-01T00:00:00Z");
        QTest::newRow("last year") << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC)
                                   << QStringLiteral("9999-12-31T23:59:59Z");
    }

    void storedTimeIsFixedWidthUtc()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, stored);
        QCOMPARE(storedTime(moment), stored);
        QCOMPARE(fromStoredTime(stored), moment.toUTC().addMSecs(-moment.time().msec()));
    }

    void momentsComeFromTheDatabaseClock()
    {
        const Database database(address());
        const SqlDialect &sql = database.dialect();
        QSqlQuery moments = database.run(
            QStringLiteral("SELECT %1, %2").arg(sql.momentFromNow(), sql.momentFromNow(-600)));
        QVERIFY(moments.next());
        const QDateTime now = fromStoredTime(moments.value(0).toString());
        QVERIFY(qAbs(now.secsTo(QDateTime::currentDateTimeUtc())) <= 5);
        QCOMPARE(moments.value(0).toString().size(), storedNow().size());
        QCOMPARE(fromStoredTime(moments.value(1).toString()).secsTo(now), 600);
    }

    // A setting of the connection that runs it, and of no other.
    void commitsCanSkipWaitingForTheDisk()
    {
        const Database relaxed(address());
        const Database other(address());
        const bool sqlite = relaxed.dialect().engine() == DatabaseAddress::Engine::Sqlite;
        const QString show = sqlite ? QStringLiteral("PRAGMA synchronous")
                                    : QStringLiteral("SHOW synchronous_commit");
        const auto setting = [&show](const Database &database) {
            QSqlQuery query = database.run(show);
            return query.next() ? query.value(0).toString() : QString();
        };
        const QString otherBefore = setting(other);

        relaxed.run(relaxed.dialect().commitWithoutWaitingForDisk());
        QCOMPARE(setting(relaxed), sqlite ? QStringLiteral("1") : QStringLiteral("off"));
        QCOMPARE(setting(other), otherBefore);
    }

    // The session lookup runs through each engine's own client library, on a statement kept
    // for the connection's life: every kind of value must bind, a `?` in a literal stay text,
    // UTF-8 and NULL come back as stored, and each run see its own values.
    void firstRowReadsThroughTheEngineItself()
    {
        const Database database(address());
        database.run(QStringLiteral("CREATE TABLE samples (id %1, data %2 NOT NULL, label TEXT, "
                                    "amount BIGINT NOT NULL)")
                         .arg(database.dialect().idKey(), database.dialect().bytes()));
        const QByteArray first("\x00\xff?", 3);
        const QByteArray second("\xff", 1);
        const QString label = QStringLiteral("Ёлка \"?\" 🎄");
        const QString insert
            = QStringLiteral("INSERT INTO samples (data, label, amount) VALUES (?, ?, ?)");
        database.run(insert, {first, label, qint64(1) << 40});
        database.run(insert, {second, QVariant(QMetaType::fromType<QString>()), -8});

        struct Sample
        {
            std::optional<QString> label;
            qint64 amount = 0;
            QString literal;
        };
        const auto find = [&database](const QVariantList &values) {
            return database.readFirstRow(
                QStringLiteral("SELECT label, amount, '?' FROM samples "
                               "WHERE data = ? AND amount >= ? ORDER BY id"),
                values, [](const SqlRow *row) -> std::optional<Sample> {
                    if (!row)
                        return std::nullopt;
                    return Sample{row->optionalText(0), row->integer(1), row->text(2)};
                });
        };
        std::optional<Sample> found = find({first, 0});
        QVERIFY(found);
        QCOMPARE(found->label, label);
        QCOMPARE(found->amount, qint64(1) << 40);
        QCOMPARE(found->literal, QStringLiteral("?"));
        found = find({second, -10});
        QVERIFY(found);
        QCOMPARE(found->label, std::nullopt);
        QCOMPARE(found->amount, -8);
        QVERIFY(!find({first, (qint64(1) << 40) + 1}));
        QVERIFY(!find({QByteArray("\x00\xff", 2), 0}));

        QVERIFY_THROWS_EXCEPTION(DatabaseError, find({first}));
        QVERIFY(find({first, 0})); // the statement survives a failed run
    }

    // A reader that throws must not leave the statement holding its snapshot: other processes'
    // writes would then never reach the main file.
    void firstRowReadLeavesNoSnapshotWhenTheReaderThrows()
    {
        if (TestDatabase::isPostgres())
            QSKIP("read snapshots that block checkpoints are SQLite's");
        const Database database(address());
        const Database outside(address());
        database.run(QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('a', '1')"));
        const auto failingRead = [&database] {
            database.readFirstRow(QStringLiteral("SELECT value FROM app_settings WHERE key = ?"),
                                  {QStringLiteral("a")}, [](const SqlRow *row) -> int {
                                      if (row)
                                          throw std::runtime_error("the reader failed");
                                      return 0;
                                  });
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, failingRead());
        outside.run(QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('b', '2')"));
        QSqlQuery checkpoint = outside.run(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        QVERIFY(checkpoint.next());
        QCOMPARE(checkpoint.value(2).toInt(), checkpoint.value(1).toInt());
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isFile");
        QTest::addColumn<QStringList>("parts"); // host, port, user, name; or the file path
        QTest::newRow("file") << "/var/lib/tivola/tivola.sqlite" << true
                              << QStringList{"/var/lib/tivola/tivola.sqlite"};
        QTest::newRow("relative file")
            << "data/tivola.sqlite" << true << QStringList{"data/tivola.sqlite"};
        QTest::newRow("full") << "postgresql://tivola@db.example.org:5433/tivola" << false
                              << QStringList{"db.example.org", "5433", "tivola", "tivola"};
        QTest::newRow("short scheme, default port")
            << "postgres://tivola@10.0.0.5/region" << false
            << QStringList{"10.0.0.5", "-1", "tivola", "region"};
        QTest::newRow("local socket")
            << "postgresql://tivola@/tivola" << false << QStringList{"", "-1", "tivola", "tivola"};
        QTest::newRow("IPv6 host") << "postgresql://tivola@[::1]:5432/tivola" << false
                                   << QStringList{"::1", "5432", "tivola", "tivola"};
        QTest::newRow("encoded user") << "postgresql://ivan%40region@host/tivola" << false
                                      << QStringList{"host", "-1", "ivan@region", "tivola"};
    }

    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, isFile);
        QFETCH(QStringList, parts);
        const DatabaseAddress address = DatabaseAddress::parse(text);
        QCOMPARE(address.isFile(), isFile);
        if (isFile) {
            QCOMPARE(address.filePath(), parts.at(0));
            return;
        }
        QCOMPARE(address.host(), parts.at(0));
        QCOMPARE(address.port(), parts.at(1).toInt());
        QCOMPARE(address.user(), parts.at(2));
        QCOMPARE(address.databaseName(), parts.at(3));
    }

    void addressesRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("complaint");
        QTest::newRow("password") << "postgresql://tivola:secret@host/tivola"
                                  << "Пароль в адресе базы данных не допускается";
        QTest::newRow("empty password") << "postgresql://tivola:@host/tivola"
                                        << "Пароль в адресе базы данных не допускается";
        QTest::newRow("options") << "postgresql://tivola@host/tivola?sslmode=disable"
                                 << "не должен содержать параметров";
        QTest::newRow("no database name") << "postgresql://tivola@host/"
                                          << "не указано имя базы";
        QTest::newRow("no path at all") << "postgresql://tivola@host"
                                        << "нужен вид";
        QTest::newRow("port out of range") << "postgresql://tivola@host:70000/tivola"
                                           << "Некорректный порт";
        QTest::newRow("other engine") << "mysql://tivola@host/tivola"
                                      << "Неизвестный вид адреса базы данных «mysql»";
    }

    void addressesRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, complaint);
        try {
            DatabaseAddress::parse(text);
            QFAIL("accepted");
        } catch (const DatabaseError &error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.contains(complaint), qPrintable(message));
            QVERIFY(!message.contains(QStringLiteral("secret")));
        }
    }

private:
    QString address() const { return m_store->address(); }

    std::optional<TestDatabase> m_store;
};

QTEST_GUILESS_MAIN(DatabaseTest)
#include "tst_database.moc"
