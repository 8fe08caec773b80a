// The tivola-server executable as operators run it: start-up, seeding, and the operator commands.

#include "HttpClient.h"
#include "ServerProcess.h"
#include "TestDatabase.h"

#include "accounts/PasswordHasher.h"
#include "accounts/SessionStore.h"
#include "accounts/UserStore.h"
#include "appstatus/AppSettings.h"
#include "db/Database.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

class CommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_database.emplace();
        // Where the server writes the demo passwords when its database is not a file.
        qputenv("STATE_DIRECTORY", m_database->folder().toLocal8Bit());
    }

    void userAddCreatesAccount()
    {
        const CommandRun run
            = runServerCommand({QStringLiteral("user"), QStringLiteral("add"),
                                QStringLiteral("--db"), databasePath(), QStringLiteral("--email"),
                                QStringLiteral("  Olga@Example.ORG "), QStringLiteral("--role"),
                                QStringLiteral("social_worker"), QStringLiteral("--display-name"),
                                QStringLiteral("Ольга Ивановна"), QStringLiteral("--super-admin")},
                               "Секрет-123\n");
        QCOMPARE(run.exitCode, 0);
        bool isNumber = false;
        const qint64 id = run.output.trimmed().toLongLong(&isNumber);
        QVERIFY2(isNumber, qPrintable(run.output));

        const Database database(databasePath());
        const std::optional<User> user
            = UserStore(database).findByEmail(QStringLiteral("olga@example.org"));
        QVERIFY(user);
        QCOMPARE(user->id, id);
        QCOMPARE(user->role, Role::SocialWorker);
        QCOMPARE(user->displayName, QStringLiteral("Ольга Ивановна"));
        QVERIFY(user->isSuperAdmin);
        const auto credentials = UserStore(database).credentials(user->email);
        QVERIFY(Passwords::verify(credentials->passwordHash, QStringLiteral("Секрет-123")));
    }

    void userAddRefuses_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("complaint");
        const QStringList valid{
            QStringLiteral("--email"),        QStringLiteral("first@example.org"),
            QStringLiteral("--role"),         QStringLiteral("parent"),
            QStringLiteral("--display-name"), QStringLiteral("Имя")};
        QTest::newRow("duplicate e-mail, other case")
            << QStringList{QStringLiteral("--email"),        QStringLiteral("FIRST@example.org"),
                           QStringLiteral("--role"),         QStringLiteral("teen"),
                           QStringLiteral("--display-name"), QStringLiteral("Имя")}
            << QByteArray("pw\n") << QStringLiteral("уже существует");
        QTest::newRow("empty password")
            << QStringList(valid).replaceInStrings("first@", "second@") << QByteArray("\n")
            << QStringLiteral("Пароль не может быть пустым");
        QTest::newRow("unknown role")
            << QStringList{QStringLiteral("--email"),        QStringLiteral("third@example.org"),
                           QStringLiteral("--role"),         QStringLiteral("superuser"),
                           QStringLiteral("--display-name"), QStringLiteral("Имя")}
            << QByteArray("pw\n") << QStringLiteral("Неизвестная роль «superuser»");
        QTest::newRow("no display name")
            << QStringList{QStringLiteral("--email"), QStringLiteral("fourth@example.org"),
                           QStringLiteral("--role"), QStringLiteral("teen")}
            << QByteArray("pw\n") << QStringLiteral("Не указан параметр «--display-name»");
    }

    void userAddRefuses()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, input);
        QFETCH(QString, complaint);
        const QStringList add{QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("--db"),
                              databasePath()};
        QCOMPARE(
            runServerCommand(
                add
                    + QStringList{QStringLiteral("--email"), QStringLiteral("first@example.org"),
                                  QStringLiteral("--role"), QStringLiteral("parent"),
                                  QStringLiteral("--display-name"), QStringLiteral("Имя")},
                "pw\n")
                .exitCode,
            0);

        const CommandRun run = runServerCommand(add + options, input);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains(complaint), qPrintable(run.errors));
        QVERIFY(run.output.isEmpty());
        QCOMPARE(userCount(), 1);
    }

    void revokeSessionsEndsEverySession()
    {
        QStringList tokens;
        {
            const Database database(databasePath());
            const qint64 id = *UserStore(database).create({QStringLiteral("teen@example.org"),
                                                           Passwords::hash(QStringLiteral("pw")),
                                                           Role::Teen, QStringLiteral("Имя")});
            for (int i = 0; i < 2; ++i)
                tokens.append(SessionStore(database).open(id, std::chrono::hours(1)));
        }
        const QStringList revoke{QStringLiteral("user"), QStringLiteral("revoke-sessions"),
                                 QStringLiteral("--db"), databasePath(), QStringLiteral("--email")};

        const CommandRun run
            = runServerCommand(revoke + QStringList{QStringLiteral("Teen@example.org")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.output.trimmed(), QStringLiteral("2"));
        const Database database(databasePath());
        for (const QString &token : tokens)
            QVERIFY(!SessionStore(database).userForToken(token.toLatin1()));

        const CommandRun unknown
            = runServerCommand(revoke + QStringList{QStringLiteral("nobody@example.org")});
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY(unknown.errors.contains(QStringLiteral("не найден")));
    }

    void settingSetStoresTypedValue()
    {
        const QStringList set{QStringLiteral("setting"), QStringLiteral("set"),
                              QStringLiteral("--db"), databasePath()};
        QCOMPARE(
            runServerCommand(set
                             + QStringList{QStringLiteral("--key"), QStringLiteral("min_build"),
                                           QStringLiteral("--value"), QStringLiteral("5")})
                .exitCode,
            0);
        const CommandRun badKey
            = runServerCommand(set
                               + QStringList{QStringLiteral("--key"), QStringLiteral("colour"),
                                             QStringLiteral("--value"), QStringLiteral("red")});
        QCOMPARE(badKey.exitCode, 1);
        QVERIFY(badKey.errors.contains(QStringLiteral("Неизвестная настройка «colour»")));

        const Database database(databasePath());
        QCOMPARE(AppSettings(database).stored(), (QJsonObject{{QStringLiteral("min_build"), 5}}));
    }

    void seedCreatesDemoAccountsOnce()
    {
        const QStringList arguments{QStringLiteral("--db"),   databasePath(),
                                    QStringLiteral("--port"), QStringLiteral("0"),
                                    QStringLiteral("--seed"), QStringLiteral(TIVOLA_SEED_DIR)};
        const QString passwordFile = m_database->filePath(QStringLiteral("demo-passwords.txt"));
        QHash<QString, QString> passwords;
        {
            ServerProcess server(arguments);
            QVERIFY2(server.isListening(), qPrintable(server.output()));
            QVERIFY(server.output().contains(passwordFile));

            QFile file(passwordFile);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The "user" bits only repeat the owner's for the owner; group and others get nothing.
            QCOMPARE(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (line.isEmpty())
                    continue;
                const QList<QByteArray> fields = line.split('\t');
                QCOMPARE(fields.size(), 2);
                QVERIFY(fields.at(1).size() >= 12);
                passwords.insert(QString::fromUtf8(fields.at(0)), QString::fromUtf8(fields.at(1)));
                QVERIFY(!server.output().contains(QString::fromUtf8(fields.at(1))));
            }
            QCOMPARE(QSet<QString>(passwords.keyBegin(), passwords.keyEnd()),
                     (QSet<QString>{QStringLiteral("teen@demo.tivola.ru"),
                                    QStringLiteral("parent@demo.tivola.ru"),
                                    QStringLiteral("worker@demo.tivola.ru"),
                                    QStringLiteral("admin@demo.tivola.ru")}));

            HttpClient client(server.port());
            const HttpResult admin
                = client.login(QStringLiteral("admin@demo.tivola.ru"),
                               passwords.value(QStringLiteral("admin@demo.tivola.ru")));
            QCOMPARE(admin.status, 200);
            QCOMPARE(admin.json()
                         .value(QStringLiteral("user"))
                         .toObject()
                         .value(QStringLiteral("is_super_admin")),
                     QJsonValue(true));
            const HttpResult status = client.get(QStringLiteral("/api/app-status"));
            QCOMPARE(status.json().value(QStringLiteral("latest_version")).toString(),
                     QStringLiteral("1.0.0"));
        }

        QFile before(passwordFile);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray firstContents = before.readAll();

        ServerProcess restarted(arguments);
        QVERIFY2(restarted.isListening(), qPrintable(restarted.output()));
        QVERIFY(!restarted.output().contains(passwordFile));
        QFile after(passwordFile);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), firstContents);
        QCOMPARE(userCount(), 4);
        HttpClient client(restarted.port());
        QCOMPARE(client
                     .login(QStringLiteral("teen@demo.tivola.ru"),
                            passwords.value(QStringLiteral("teen@demo.tivola.ru")))
                     .status,
                 200);
    }

    void startupErrorsAreRussian_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("complaint");
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--colour"), QStringLiteral("red")}
            << QStringLiteral("Неизвестный параметр: «--colour»");
        QTest::newRow("port out of range")
            << QStringList{QStringLiteral("--port"), QStringLiteral("70000")}
            << QStringLiteral("«--port» должен быть целым числом");
        QTest::newRow("not an address")
            << QStringList{QStringLiteral("--listen"), QStringLiteral("somewhere")}
            << QStringLiteral("Некорректный адрес");
        QTest::newRow("missing seed folder")
            << QStringList{QStringLiteral("--seed"), QStringLiteral("/nonexistent/seed")}
            << QStringLiteral("Папка с начальными данными не найдена");
        QTest::newRow("password in the database address")
            << QStringList{QStringLiteral("--db"),
                           QStringLiteral("postgresql://tivola:secret@127.0.0.1/tivola")}
            << QStringLiteral("Пароль в адресе базы данных не допускается");
        QTest::newRow("unknown kind of database address")
            << QStringList{QStringLiteral("--db"), QStringLiteral("mysql://127.0.0.1/tivola")}
            << QStringLiteral("Неизвестный вид адреса базы данных «mysql»");
        QTest::newRow("no PostgreSQL server there")
            << QStringList{QStringLiteral("--db"),
                           QStringLiteral("postgresql://tivola@127.0.0.1:1/tivola")}
            << QStringLiteral(
                   "Не удалось открыть базу данных postgresql://tivola@127.0.0.1:1/tivola");
    }

    void startupErrorsAreRussian()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, complaint);
        const CommandRun run
            = runServerCommand(QStringList{QStringLiteral("--db"), databasePath(),
                                           QStringLiteral("--port"), QStringLiteral("0")}
                               + options);
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.errors.contains(complaint), qPrintable(run.errors));
        QVERIFY(!run.errors.contains(QStringLiteral("secret")));
        QVERIFY(!run.output.contains(QStringLiteral("Listening")));
    }

private:
    QString databasePath() const { return m_database->address(); }

    int userCount() const
    {
        const Database database(databasePath());
        QSqlQuery query = database.run(QStringLiteral("SELECT COUNT(*) FROM users"));
        return query.next() ? query.value(0).toInt() : -1;
    }

    std::optional<TestDatabase> m_database;
};

QTEST_GUILESS_MAIN(CommandsTest)
#include "tst_commands.moc"
