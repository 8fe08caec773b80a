// The administrator's console and the social worker's desk over HTTP against the real backend:
// who may call them, the users list and detail, the audit, social-worker accounts, the
// participation report, and the exports read back by independent readers (openpyxl, unzip,
// Python's csv).

#include "HttpClient.h"
#include "TestBackend.h"

#include "accounts/AuthAudit.h"
#include "accounts/UserStore.h"
#include "db/StoredTime.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Debian's interpreter, which python3-openpyxl serves (a python3 earlier on PATH may lack it).
const QString python = QStringLiteral("/usr/bin/python3");

// Runs a program and answers its standard output; fails the test when it does not exit with 0.
QByteArray runTool(const QString &program, const QStringList &arguments)
{
    // Each test gets a new TestBackend and HttpClient in init and loses them in cleanup, so every
    // test starts from a database that holds only the super-administrator and the social worker
    // init creates. Data-driven tests pair a _data function, which adds rows, with a test that
    // fetches each row's values. seedProgramme writes courses, lessons, users and progress
    // straight into the database. The export tests save response bodies to temporary files and
    // read them back with external tools through runTool.
    QProcess process;
    process.start(program, arguments);
    // Each tool gets a minute; an unfinished, crashed or non-zero run counts as failed.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning().noquote() << program << arguments << process.readAllStandardError();
        // The marker parses as no JSON and holds no expected text, so the caller's own check then
        // fails.
        return QByteArrayLiteral("<failed>");
    }
    return process.readAllStandardOutput();
}

// The rows under the "Данные на" line and the headings, as an independent reader sees them.
const char *readXlsxRows = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
sheet = book.worksheets[0]
rows = [list(r) for r in sheet.iter_rows(values_only=True)]
print(json.dumps({"as_of": rows[0][0], "headings": rows[1], "rows": rows[2:]}, default=str))
)";

// Counts each CSV's data rows, minus one heading row, keyed by bare file name; utf-8-sig skips a
// leading byte-order mark.
const char *countCsvRows = R"(
import csv, json, sys
counts = {}
for path in sys.argv[1:]:
    with open(path, encoding="utf-8-sig", newline="") as f:
        counts[path.rsplit("/", 1)[-1]] = sum(1 for _ in csv.reader(f)) - 1
print(json.dumps(counts))
)";

} // namespace

class AdminTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The administrator is created directly as a super administrator, and its session becomes the
    // bearer value most tests send.
    void init()
    {
        m_backend = std::make_unique<TestBackend>();
        m_client = std::make_unique<HttpClient>(m_backend->port());
        const std::optional<qint64> admin
            = UserStore(m_backend->database())
                  .create(NewUser{QStringLiteral("admin@tivola.ru"), QByteArrayLiteral("unused"),
                                  Role::Admin, QStringLiteral("Админ"), true});
        m_admin = HttpClient::bearer(m_backend->openSession(*admin));
        // signedIn names the worker "Ученик", which the users list and the profile test expect.
        m_worker = m_backend->signedIn(QStringLiteral("worker@tivola.ru"), Role::SocialWorker);
    }

    void cleanup()
    {
        // The client goes before the backend it talks to; resetting the backend also drops its
        // TestDatabase, so the next test starts fresh.
        m_client.reset();
        m_backend.reset();
    }

    // Every administrator route must refuse the social worker with 403, while the worker's own
    // profile answers 200 to GET and 400 to PUT with an empty object.
    void everyStaffRouteChecksItsRole_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("asWorker");
        const QList<QPair<QByteArray, QString>> admin{
            {"GET", "/api/admin/stats"},
            {"GET", "/api/admin/auth-audit?limit=50"},
            {"GET", "/api/admin/users"},
            {"GET", "/api/admin/users/1"},
            {"GET", "/api/admin/social-workers"},
            {"POST", "/api/admin/social-workers"},
            {"GET", "/api/admin/participation"},
            {"GET", "/api/admin/participation/export"},
            {"GET", "/api/admin/backup/tables"},
            {"GET", "/api/admin/backup/excel"},
            {"GET", "/api/admin/backup/users-full"},
            {"GET", "/api/admin/backup/tables-zip"},
            {"GET", "/api/admin/backup/table/users"},
            {"DELETE", "/api/admin/users/1"},
        };
        // Row names read as verb and path, e.g. "GET /api/admin/stats".
        for (const auto &[verb, path] : admin)
            QTest::addRow("%s %s", verb.constData(), qPrintable(path)) << verb << path << 403;
        QTest::addRow("GET profile") << QByteArray("GET") << "/api/social-worker/profile" << 200;
        QTest::addRow("PUT profile") << QByteArray("PUT") << "/api/social-worker/profile" << 400;
    }

    void everyStaffRouteChecksItsRole()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(int, asWorker);
        // GET carries no body; every other verb sends an empty JSON object.
        const QByteArray body = verb == "GET" ? QByteArray() : QByteArrayLiteral("{}");
        // Without a token every route answers 401.
        QCOMPARE(m_client->send(verb, path, body).status, 401);
        // init runs again for each data row, so these emails never clash across rows.
        const QByteArray teen = m_backend->signedIn(QStringLiteral("teen@tivola.ru"), Role::Teen);
        const QByteArray parent
            = m_backend->signedIn(QStringLiteral("parent@tivola.ru"), Role::Parent);
        const HttpResult asTeen = m_client->send(verb, path, body, teen);
        QCOMPARE(asTeen.status, 403);
        // The refusal for a teen also carries the rights message; the parent's refusal is checked
        // by status only.
        QCOMPARE(asTeen.message(), QStringLiteral("Недостаточно прав"));
        QCOMPARE(m_client->send(verb, path, body, parent).status, 403);
        QCOMPARE(m_client->send(verb, path, body, m_worker).status, asWorker);
    }

    void usersAreSearchedByNameOrEmailAndRole_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        // Newest first; the worker and the administrator come from init().
        QTest::newRow("all") << QString()
                             << QStringList{"Борис", "Анна Петрова", "Ученик", "Админ"};
        // Percent-encoded UTF-8 with a plus between the two words; the row expects exactly one
        // teen to match.
        QTest::newRow("two Cyrillic words, blank as +")
            << "?role=teen&q=%D0%B0%D0%BD%D0%BD%D0%B0+%D0%BF%D0%B5%D1%82%D1%80%D0%BE%D0%B2%D0%B0"
            << QStringList{"Анна Петрова"};
        QTest::newRow("by e-mail, any case") << "?q=BORIS" << QStringList{"Борис"};
        QTest::newRow("role only") << "?role=parent" << QStringList{"Борис"};
        // A name that belongs to a teen finds nothing once the role filter asks for parents.
        QTest::newRow("name of another role")
            << "?role=parent&q=%D0%B0%D0%BD%D0%BD%D0%B0" << QStringList{};
    }

    void usersAreSearchedByNameOrEmailAndRole()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        // signedIn sets a fixed display name, so each user is renamed afterwards.
        m_backend->signedIn(QStringLiteral("anna@tivola.ru"), Role::Teen);
        m_backend->database().run(
            QStringLiteral("UPDATE users SET display_name = 'Анна Петрова' WHERE email = ?"),
            {QStringLiteral("anna@tivola.ru")});
        m_backend->signedIn(QStringLiteral("boris@tivola.ru"), Role::Parent);
        // boris is dated a minute in the future, making him the newest user and the first in the
        // list.
        m_backend->database().run(
            QStringLiteral(
                "UPDATE users SET display_name = 'Борис', created_at = ? WHERE email = ?"),
            {storedTime(QDateTime::currentDateTimeUtc().addSecs(60)),
             QStringLiteral("boris@tivola.ru")});

        const HttpResult listed
            = m_client->get(QStringLiteral("/api/admin/users") + query, m_admin);
        QCOMPARE(listed.status, 200);
        QStringList names;
        // Only display names are compared, in the order the server returns them.
        for (const QJsonValue user : listed.json().value(QStringLiteral("users")).toArray())
            names.append(user.toObject().value(QStringLiteral("display_name")).toString());
        QCOMPARE(names, found);
    }

    void refusesBadListQueries_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("unknown role") << "?role=pirate";
        QTest::newRow("long search") << "?q=" + QString(101, QLatin1Char('a'));
    }

    void refusesBadListQueries()
    {
        QFETCH(QString, query);
        const HttpResult refused
            = m_client->get(QStringLiteral("/api/admin/users") + query, m_admin);
        QCOMPARE(refused.status, 400);
        // Any non-empty message passes; the wording is not checked.
        QVERIFY(!refused.message().isEmpty());
    }

    void auditShowsTimeEmailResultAndDevice()
    {
        AuthAudit audit(m_backend->database());
        // Even i succeed and odd i fail, so the newest entry, i=34, succeeded and the one before
        // it, i=33, failed.
        for (int i = 0; i < 35; ++i) {
            audit.record({std::nullopt, QStringLiteral("u%1@tivola.ru").arg(i), i % 2 == 0,
                          QStringLiteral("10.0.0.%1").arg(i),
                          QStringLiteral(R"({"platform":"windows","os_version":"Windows 10"})")});
        }
        const HttpResult all
            = m_client->get(QStringLiteral("/api/admin/auth-audit?limit=50"), m_admin);
        QCOMPARE(all.status, 200);
        const QJsonArray logs = all.json().value(QStringLiteral("logs")).toArray();
        // A limit of 50 is above the 35 entries, so all come back, newest first.
        QCOMPARE(logs.size(), 35);
        const QJsonObject newest = logs.first().toObject();
        QCOMPARE(newest.value(QStringLiteral("email")).toString(), QStringLiteral("u34@tivola.ru"));
        QCOMPARE(newest.value(QStringLiteral("success")).toInt(), 1);
        QCOMPARE(newest.value(QStringLiteral("ip_address")).toString(),
                 QStringLiteral("10.0.0.34"));
        // The stored device JSON is shown as platform and OS version joined by " · ".
        QCOMPARE(newest.value(QStringLiteral("device")).toString(),
                 QStringLiteral("windows · Windows 10"));
        QVERIFY(fromStoredTime(newest.value(QStringLiteral("created_at")).toString()).isValid());
        QCOMPARE(logs.at(1).toObject().value(QStringLiteral("success")).toInt(), 0);

        // A smaller limit cuts the list; a limit of zero or one that is not a number is refused
        // with 400.
        QCOMPARE(m_client->get(QStringLiteral("/api/admin/auth-audit?limit=5"), m_admin)
                     .json()
                     .value(QStringLiteral("logs"))
                     .toArray()
                     .size(),
                 5);
        QCOMPARE(m_client->get(QStringLiteral("/api/admin/auth-audit?limit=0"), m_admin).status,
                 400);
        QCOMPARE(m_client->get(QStringLiteral("/api/admin/auth-audit?limit=x"), m_admin).status,
                 400);
    }

    void userIsDeletedForGoodButNeverTheAdministratorThemself()
    {
        const QByteArray teen = m_backend->signedIn(QStringLiteral("gone@tivola.ru"), Role::Teen);
        const qint64 teenId
            = UserStore(m_backend->database()).findByEmail(QStringLiteral("gone@tivola.ru"))->id;
        const QString path = QStringLiteral("/api/admin/users/%1").arg(teenId);

        // Deletion removes the row, and the deleted user's token then stops authenticating.
        QCOMPARE(m_client->send("DELETE", path, {}, m_admin).status, 200);
        QVERIFY(!UserStore(m_backend->database()).findByEmail(QStringLiteral("gone@tivola.ru")));
        QCOMPARE(m_client->get(QStringLiteral("/api/auth/me"), teen).status, 401);
        // A second delete of the same id finds nothing.
        QCOMPARE(m_client->send("DELETE", path, {}, m_admin).status, 404);

        const qint64 adminId
            = UserStore(m_backend->database()).findByEmail(QStringLiteral("admin@tivola.ru"))->id;
        // An administrator deleting their own account is refused with 422.
        QCOMPARE(
            m_client
                ->send("DELETE", QStringLiteral("/api/admin/users/%1").arg(adminId), {}, m_admin)
                .status,
            422);
    }

    // The email is trimmed and lower-cased, but the password is stored exactly as sent, spaces
    // included.
    void socialWorkerIsCreatedWithThePasswordAsTyped()
    {
        const QString password = QStringLiteral("  пароль с пробелами ");
        const HttpResult created
            = m_client->send("POST", QStringLiteral("/api/admin/social-workers"),
                             QJsonDocument(QJsonObject{{QStringLiteral("email"),
                                                        QStringLiteral(" New.Worker@tivola.ru ")},
                                                       {QStringLiteral("password"), password}})
                                 .toJson(),
                             m_admin);
        QCOMPARE(created.status, 200);

        // A 401 with the trimmed password shows the surrounding spaces were kept.
        QCOMPARE(m_client->login(QStringLiteral("new.worker@tivola.ru"), password.trimmed()).status,
                 401);
        const HttpResult signedIn
            = m_client->login(QStringLiteral("new.worker@tivola.ru"), password);
        QCOMPARE(signedIn.status, 200);
        QCOMPARE(signedIn.json()
                     .value(QStringLiteral("user"))
                     .toObject()
                     .value(QStringLiteral("role"))
                     .toString(),
                 QStringLiteral("social_worker"));

        const QJsonArray workers
            = m_client->get(QStringLiteral("/api/admin/social-workers"), m_admin)
                  .json()
                  .value(QStringLiteral("workers"))
                  .toArray();
        // Two workers, the new one and init's, with the new one listed first.
        QCOMPARE(workers.size(), 2);
        QCOMPARE(workers.first().toObject().value(QStringLiteral("email")).toString(),
                 QStringLiteral("new.worker@tivola.ru"));
    }

    void socialWorkerCreationRefusesBadInput_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        // A missing password is a malformed request (400); the remaining rows are well-formed but
        // rejected as invalid (422).
        QTest::newRow("no password") << QJsonObject{{"email", "a@tivola.ru"}} << 400;
        QTest::newRow("not .ru") << QJsonObject{{"email", "a@tivola.com"}, {"password", "secret12"}}
                                 << 422;
        QTest::newRow("short password")
            << QJsonObject{{"email", "a@tivola.ru"}, {"password", "12"}} << 422;
        // The address differs from init's worker only in case, so the taken check ignores case.
        QTest::newRow("taken") << QJsonObject{{"email", "WORKER@tivola.ru"},
                                              {"password", "secret12"}}
                               << 422;
    }

    void socialWorkerCreationRefusesBadInput()
    {
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        const HttpResult refused
            = m_client->send("POST", QStringLiteral("/api/admin/social-workers"),
                             QJsonDocument(body).toJson(), m_admin);
        QCOMPARE(refused.status, status);
        QVERIFY(!refused.message().isEmpty());
    }

    void participationCountsEngagementLevels()
    {
        const Programme programme = seedProgramme();
        const HttpResult answer
            = m_client->get(QStringLiteral("/api/admin/participation"), m_admin);
        QCOMPARE(answer.status, 200);
        const QJsonObject report = answer.json().value(QStringLiteral("report")).toObject();
        const QJsonObject stream
            = report.value(QStringLiteral("streams")).toArray().first().toObject();
        const QJsonObject teens = stream.value(QStringLiteral("by_role"))
                                      .toObject()
                                      .value(QStringLiteral("teen"))
                                      .toObject();
        // Three teens are registered, two of them completed at least one lesson, and one completed
        // both themes.
        QCOMPARE(teens.value(QStringLiteral("registered")).toInt(), 3);
        QCOMPARE(teens.value(QStringLiteral("minimally_active")).toInt(), 2);
        QCOMPARE(teens.value(QStringLiteral("completed_program")).toInt(), 1);
        // The goal text must carry "(2)"; two teen themes are seeded.
        QVERIFY(teens.value(QStringLiteral("goal")).toString().contains(QLatin1String("(2)")));
        const QJsonObject parents = stream.value(QStringLiteral("by_role"))
                                        .toObject()
                                        .value(QStringLiteral("parent"))
                                        .toObject();
        QCOMPARE(parents.value(QStringLiteral("registered")).toInt(), 1);
        QVERIFY(parents.value(QStringLiteral("goal")).isNull()); // no academy themes seeded
        // Totals add up the roles: 3 teens and 1 parent registered, with activity and completion
        // coming from teens only.
        QCOMPARE(
            stream.value(QStringLiteral("totals")).toObject(),
            (QJsonObject{{"registered", 4}, {"minimally_active", 2}, {"completed_program", 1}}));
        // The report also describes three engagement levels.
        QCOMPARE(report.value(QStringLiteral("engagement_levels")).toArray().size(), 3);

        const QJsonObject detail
            = m_client->get(QStringLiteral("/api/admin/users/%1").arg(programme.finisher), m_admin)
                  .json()
                  .value(QStringLiteral("user"))
                  .toObject();
        // The finisher completed both one-lesson themes at 10 XP each: 2 themes, 2 lessons and 20
        // XP.
        QCOMPARE(detail.value(QStringLiteral("themes_completed")).toInt(), 2);
        QCOMPARE(detail.value(QStringLiteral("lessons_completed")).toInt(), 2);
        QCOMPARE(detail.value(QStringLiteral("xp")).toInt(), 20);
        QCOMPARE(detail.value(QStringLiteral("level")).toInt(), 1); // the rewards area's standing
        QCOMPARE(m_client->get(QStringLiteral("/api/admin/users/999999"), m_admin).status, 404);
        // An unknown id gives 404 and a non-numeric one gives 400.
        QCOMPARE(m_client->get(QStringLiteral("/api/admin/users/abc"), m_admin).status, 400);
    }

    // The workbook read by openpyxl must hold the same rows as a query on the users table: id,
    // name, role label, level and created_at, oldest first.
    void participationExportHoldsTheServersRows()
    {
        seedProgramme();
        const HttpResult exported
            = m_client->get(QStringLiteral("/api/admin/participation/export"), m_admin);
        QCOMPARE(exported.status, 200);
        // The file name offered for download must carry the export's prefix.
        QVERIFY(exported.header("content-disposition").contains("vesk_participants_"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("participants.xlsx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(exported.body);
        file.close();

        const QJsonObject read
            = QJsonDocument::fromJson(
                  runTool(python, {QStringLiteral("-c"), QString::fromUtf8(readXlsxRows), path}))
                  .object();
        QVERIFY(read.value(QStringLiteral("as_of"))
                    .toString()
                    .startsWith(QStringLiteral("Данные на: ")));
        QCOMPARE(read.value(QStringLiteral("headings")).toArray().at(3).toString(),
                 QStringLiteral("Уровень вовлечённости"));

        // Maps each seeded name to the level label the export must show; the parent counts as
        // registered.
        const QHash<QString, QString> levels{
            {QStringLiteral("Финишер"), QStringLiteral("Завершили программу")},
            {QStringLiteral("Активный"), QStringLiteral("Минимально активны")},
            {QStringLiteral("Новичок"), QStringLiteral("Зарегистрированы")},
            {QStringLiteral("Родитель"), QStringLiteral("Зарегистрированы")}};
        QJsonArray expected;
        m_backend->database().read(
            QStringLiteral("SELECT id, display_name, role, created_at FROM users "
                           "WHERE role IN ('teen', 'parent') ORDER BY created_at, id"),
            {}, [&](QSqlQuery &query) {
                while (query.next()) {
                    const QString name = query.value(1).toString();
                    // Teens are labelled Подросток and everyone else Родитель; created_at must
                    // equal the stored text exactly.
                    expected.append(QJsonArray{query.value(0).toLongLong(), name,
                                               query.value(2).toString() == QLatin1String("teen")
                                                   ? "Подросток"
                                                   : "Родитель",
                                               levels.value(name), query.value(3).toString()});
                }
                return 0;
            });
        // The first two sheet rows, the date line and the headings, are left out by the reader
        // script before this comparison.
        QCOMPARE(read.value(QStringLiteral("rows")).toArray(), expected);
    }

    // The zip must pass unzip's own test, then each extracted CSV's row count must equal COUNT(*)
    // on its table.
    void backupZipHoldsEveryTableAsCsv()
    {
        seedProgramme();
        const QJsonObject listed
            = m_client->get(QStringLiteral("/api/admin/backup/tables"), m_admin).json();
        const QJsonArray tables = listed.value(QStringLiteral("tables")).toArray();
        // The list names the audit table auth_audit_logs, while the database stores it as
        // auth_audit.
        QVERIFY(tables.contains(QStringLiteral("auth_audit_logs")));
        QCOMPARE(listed.value(QStringLiteral("labels"))
                     .toObject()
                     .value(QStringLiteral("users"))
                     .toString(),
                 QStringLiteral("Пользователи"));

        const HttpResult zip
            = m_client->get(QStringLiteral("/api/admin/backup/tables-zip"), m_admin);
        QCOMPARE(zip.status, 200);
        QCOMPARE(zip.header("content-type"), QByteArray("application/zip"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("backup.zip"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(zip.body);
        file.close();
        QVERIFY(
            runTool(QStringLiteral("unzip"), {QStringLiteral("-t"), path}).contains("No errors"));
        runTool(QStringLiteral("unzip"),
                {QStringLiteral("-q"), path, QStringLiteral("-d"), folder.path()});

        QStringList csvFiles;
        for (const QJsonValue table : tables)
            csvFiles.append(folder.filePath(table.toString() + QStringLiteral(".csv")));
        const QJsonObject counts
            = QJsonDocument::fromJson(
                  runTool(python,
                          QStringList{QStringLiteral("-c"), QString::fromUtf8(countCsvRows)}
                              + csvFiles))
                  .object();
        for (const QJsonValue table : tables) {
            const QString name = table.toString();
            // Maps the exported name back to the stored table before counting.
            const QString stored
                = name == QLatin1String("auth_audit_logs") ? QStringLiteral("auth_audit") : name;
            const qint64 rows = m_backend->database().read(
                QStringLiteral("SELECT COUNT(*) FROM %1").arg(stored), {},
                [](QSqlQuery &query) { return query.next() ? query.value(0).toLongLong() : -1; });
            // Counts are compared per file, so a missing or short CSV fails with its own name.
            QCOMPARE(counts.value(name + QStringLiteral(".csv")).toInteger(), rows);
        }
    }

    void backupWorkbooksOpenAndUnknownTablesAreRefused()
    {
        for (const QString &path : {QStringLiteral("/api/admin/backup/excel"),
                                    QStringLiteral("/api/admin/backup/users-full"),
                                    QStringLiteral("/api/admin/backup/table/auth_audit_logs")}) {
            const HttpResult book = m_client->get(path, m_admin);
            QCOMPARE(book.status, 200);
            // Each workbook body must start with "PK", the signature of a zip archive, which an
            // xlsx file is.
            QVERIFY2(book.body.startsWith("PK"), qPrintable(path));
        }
        // The stored name auth_audit, the sessions table and a name with an SQL statement appended
        // all answer 404.
        for (const QString &table : {QStringLiteral("auth_audit"), QStringLiteral("sessions"),
                                     QStringLiteral("users%3B%20DROP%20TABLE%20users")}) {
            QCOMPARE(
                m_client->get(QStringLiteral("/api/admin/backup/table/") + table, m_admin).status,
                404);
        }
    }

    // The worker starts with signedIn's name and no avatar; a save trims the name, and the saved
    // profile reads back the same.
    void socialWorkerProfileIsReadAndSaved()
    {
        const QJsonObject before
            = m_client->get(QStringLiteral("/api/social-worker/profile"), m_worker).json();
        QCOMPARE(before.value(QStringLiteral("profile")).toObject(),
                 (QJsonObject{{"display_name", "Ученик"}, {"avatar_url", ""}}));

        const auto put = [this](const QJsonObject &body) {
            return m_client->send("PUT", QStringLiteral("/api/social-worker/profile"),
                                  QJsonDocument(body).toJson(), m_worker);
        };
        const HttpResult saved
            = put({{"display_name", "  Анна Кузнецова "}, {"avatar_url", "avatar_owl"}});
        QCOMPARE(saved.status, 200);
        const QJsonObject profile{{"display_name", "Анна Кузнецова"}, {"avatar_url", "avatar_owl"}};
        QCOMPARE(saved.json().value(QStringLiteral("profile")).toObject(), profile);
        QCOMPARE(m_client->get(QStringLiteral("/api/social-worker/profile"), m_worker)
                     .json()
                     .value(QStringLiteral("profile"))
                     .toObject(),
                 profile);
        // The name users see is the account's own.
        QCOMPARE(m_client->get(QStringLiteral("/api/auth/me"), m_worker)
                     .json()
                     .value(QStringLiteral("user"))
                     .toObject()
                     .value(QStringLiteral("role"))
                     .toString(),
                 QStringLiteral("social_worker"));

        // A blank name, the avatar avatar_shark, and a 121-character name with no avatar field are
        // all refused.
        QCOMPARE(put({{"display_name", "   "}, {"avatar_url", ""}}).status, 422);
        QCOMPARE(put({{"display_name", "Анна"}, {"avatar_url", "avatar_shark"}}).status, 422);
        QCOMPARE(put({{"display_name", QString(121, QLatin1Char('a'))}}).status, 422);
        // An empty avatar is allowed, and the name is accepted again.
        QCOMPARE(put({{"display_name", "Анна"}, {"avatar_url", ""}}).status, 200);
    }

private:
    struct Programme
    {
        // Only the finisher's id is kept, for the user detail checks.
        qint64 finisher = 0;
    };

    // Two teen themes of one lesson each: one teen finished both, one finished one, one
    // nothing; a parent did nothing.
    Programme seedProgramme()
    {
        Database &db = m_backend->database();
        QList<qint64> lessons;
        QList<qint64> courses;
        // Theme i gets order i and one video lesson worth 10 XP and 5 points.
        for (int i = 1; i <= 2; ++i) {
            courses.append(db.read(
                QStringLiteral("INSERT INTO courses (content_key, audience, order_index, title, "
                               "description) VALUES (?, 'teen', ?, ?, '') RETURNING id"),
                {QStringLiteral("c%1").arg(i), i, QStringLiteral("Тема %1").arg(i)},
                [](QSqlQuery &query) { return query.next() ? query.value(0).toLongLong() : 0; }));
            lessons.append(db.read(
                QStringLiteral(
                    "INSERT INTO lessons (content_key, course_id, order_index, title, "
                    "description, lesson_kind, video_file, xp_reward, points_reward) "
                    "VALUES (?, ?, 1, 'Урок', '', 'video', 'v.mp4', 10, 5) RETURNING id"),
                {QStringLiteral("l%1").arg(i), courses.last()},
                [](QSqlQuery &query) { return query.next() ? query.value(0).toLongLong() : 0; }));
        }
        const auto teen = [this](const QString &name, int minutesAgo) {
            const QString email = QStringLiteral("%1@tivola.ru").arg(minutesAgo);
            m_backend->signedIn(email, Role::Teen);
            m_backend->database().run(
                QStringLiteral("UPDATE users SET display_name = ?, created_at = ? WHERE email = ?"),
                {name, storedTime(QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo)),
                 email});
            return UserStore(m_backend->database()).findByEmail(email)->id;
        };
        Programme programme;
        programme.finisher = teen(QStringLiteral("Финишер"), 30);
        const qint64 active = teen(QStringLiteral("Активный"), 20);
        teen(QStringLiteral("Новичок"), 10);
        m_backend->signedIn(QStringLiteral("5@tivola.ru"), Role::Parent);
        db.run(QStringLiteral(
            "UPDATE users SET display_name = 'Родитель' WHERE email = '5@tivola.ru'"));

        // All completions share one timestamp.
        const QString now = storedNow();
        // Marks the lesson at index done at 10 XP and 5 points, and its one-lesson theme complete
        // with lessons_completed set to 1.
        const auto complete = [&](qint64 user, int index) {
            db.run(QStringLiteral(
                       "INSERT INTO lesson_progress (user_id, lesson_id, completed_at, "
                       "completed_via, xp_earned, points_earned) VALUES (?, ?, ?, 'video', 10, 5)"),
                   {user, lessons.at(index), now});
            db.run(
                QStringLiteral("INSERT INTO theme_progress (user_id, course_id, lessons_completed, "
                               "completed_at) VALUES (?, ?, 1, ?)"),
                {user, courses.at(index), now});
        };
        complete(programme.finisher, 0);
        complete(programme.finisher, 1);
        complete(active, 0);
        return programme;
    }

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<HttpClient> m_client;
    QByteArray m_admin;
    QByteArray m_worker;
};

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(AdminTest)
#include "tst_admin.moc"
