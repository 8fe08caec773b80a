// Sign-in, the throttle, and the bearer token check, over HTTP against the real backend.

#include "HttpClient.h"
#include "RawHttpConnection.h"
#include "TestBackend.h"

#include "accounts/LoginThrottle.h"
#include "accounts/PasswordWork.h"
#include "accounts/SessionStore.h"
#include "accounts/UserStore.h"
#include "db/StoredTime.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// The account made in init signs in with this lowercase address and this password. Tests compare
// stored and answered emails against it.
const QString teenEmail = QStringLiteral("teen@tivola.example");
const QString teenPassword = QStringLiteral("Correct-Horse-7");
// These are the exact messages expected in 401 answers. Comparing them whole catches any change in
// wording.
const QString wrongCredentials = QStringLiteral("Неверный e-mail или пароль");
const QString sessionOver = QStringLiteral("Сессия истекла. Войдите снова.");
const QString signInRequired = QStringLiteral("Требуется вход в систему");

} // namespace

class AuthTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt runs init before every test function and every data row. Each test therefore starts with
    // a new backend, one teen account with a known password, and a client pointed at that
    // backend's port.
    void init()
    {
        m_backend = std::make_unique<TestBackend>();
        m_userId = m_backend->addUser(teenEmail, Role::Teen, teenPassword);
        m_client = std::make_unique<HttpClient>(m_backend->port());
    }

    // The client is released before the backend it talks to.
    void cleanup()
    {
        m_client.reset();
        m_backend.reset();
    }

    void loginAnswersTokenAndUserRecord()
    {
        // The address has surrounding spaces and mixed case, yet it still finds the account. The
        // email is answered back in the lowercase form of teenEmail.
        const HttpResult login
            = m_client->login(QStringLiteral("  Teen@TIVOLA.example "), teenPassword);
        QCOMPARE(login.status, 200);
        const QString token = login.json().value(QStringLiteral("token")).toString();
        QVERIFY(!token.isEmpty());

        const QJsonObject user = login.json().value(QStringLiteral("user")).toObject();
        QCOMPARE(user.value(QStringLiteral("id")).toInteger(), m_userId);
        QCOMPARE(user.value(QStringLiteral("email")).toString(), teenEmail);
        QCOMPARE(user.value(QStringLiteral("role")).toString(), QStringLiteral("teen"));
        QCOMPARE(user.value(QStringLiteral("display_name")).toString(),
                 QStringLiteral("Тестовый Пользователь"));
        QCOMPARE(user.value(QStringLiteral("is_super_admin")), QJsonValue(false));
        QCOMPARE(user.value(QStringLiteral("forum_readonly")), QJsonValue(false));
        // is_banned_community is answered as the number 0, not as false, so the comparison uses
        // QJsonValue(0).
        QCOMPARE(user.value(QStringLiteral("is_banned_community")), QJsonValue(0));
        QVERIFY(user.value(QStringLiteral("community_banned_until")).isNull());
        QVERIFY(user.value(QStringLiteral("certificate_name")).isNull());
        const QDateTime created = QDateTime::fromString(
            user.value(QStringLiteral("created_at")).toString(), Qt::ISODate);
        QVERIFY(created.isValid());
        // created_at must parse as ISO text in UTC, not local time.
        QCOMPARE(created.timeSpec(), Qt::UTC);

        const HttpResult me
            = m_client->get(QStringLiteral("/api/auth/me"), HttpClient::bearer(token));
        QCOMPARE(me.status, 200);
        // /api/auth/me must answer the very same user object that login did, field for field.
        QCOMPARE(me.json().value(QStringLiteral("user")).toObject(), user);

        // Only the token's hash is kept.
        QSqlQuery stored
            = m_backend->database().run(QStringLiteral("SELECT token_hash FROM sessions"));
        QVERIFY(stored.next());
        // The raw token's bytes must not appear in token_hash, so a copy of the table does not
        // hand out working tokens.
        QVERIFY(!stored.value(0).toByteArray().contains(token.toLatin1()));
    }

    // The signed-in user's record is written as text: any stored name must come back intact as
    // valid JSON, and the same record as every other answer carries.
    void meAnswersAnyStoredNameIntact_data()
    {
        // Each row is a display name that would break or change JSON written by hand, and that
        // includes the empty name.
        QTest::addColumn<QString>("name");
        QTest::newRow("quotes and backslashes") << QStringLiteral(R"(Анна "Ёжик" O'Neil \ \n)");
        // Characters from 0x01 to 0x1f and 0x7f must come back escaped, so the body still parses.
        QTest::newRow("control characters") << QStringLiteral("a\x01b\tc\nd\re\x1f\x7f\bf\fg");
        QTest::newRow("cyrillic and beyond the basic plane") << QStringLiteral("Ёлка 🎄 Ωmega ñ");
        // If this name were copied in unescaped it would add role and id fields. The role check
        // below shows the record still says teen.
        QTest::newRow("looks like JSON") << QStringLiteral(R"(x","role":"admin","id":"1)");
        QTest::newRow("empty") << QStringLiteral("");
    }

    void meAnswersAnyStoredNameIntact()
    {
        QFETCH(QString, name);
        // Both names and every flag are set away from their defaults, with the community ban
        // ending a day from now, so each field of the record is exercised.
        m_backend->database().run(
            QStringLiteral("UPDATE users SET display_name = ?, certificate_name = ?, "
                           "is_super_admin = 1, forum_readonly = 1, is_banned_community = 1, "
                           "community_banned_until = ? WHERE id = ?"),
            {name, name, storedTime(QDateTime::currentDateTimeUtc().addDays(1)), m_userId});
        const HttpResult me = m_client->get(QStringLiteral("/api/auth/me"),
                                            HttpClient::bearer(m_backend->openSession(m_userId)));
        QCOMPARE(me.status, 200);

        QJsonParseError error;
        // The body is parsed on its own, and any parse error fails the row before the fields are
        // read.
        const QJsonObject answer = QJsonDocument::fromJson(me.body, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject user = answer.value(QStringLiteral("user")).toObject();
        QCOMPARE(user.value(QStringLiteral("display_name")).toString(), name);
        QCOMPARE(user.value(QStringLiteral("certificate_name")).toString(), name);
        QCOMPARE(user.value(QStringLiteral("role")).toString(), QStringLiteral("teen"));
        // The text the /me answer writes must equal UserStore's toJson for the same user, so both
        // ways of writing the record stay in step.
        QCOMPARE(answer,
                 QJsonObject({{QStringLiteral("user"),
                               UserStore(m_backend->database()).findById(m_userId)->toJson()}}));
    }

    void signedInRequestsLeaveNoReadOpenForOthers()
    {
        const QString token
            = m_client->login(teenEmail, teenPassword).json().value("token").toString();
        const QByteArray authorization = HttpClient::bearer(token);
        // The skip comes after the login, so on Postgres that sign-in still runs.
        if (TestDatabase::isPostgres())
            QSKIP("read snapshots that block writers and checkpoints are SQLite's");
        // A second connection to the same database file acts like a separate process working while
        // the server runs.
        const Database outside(m_backend->databaseAddress());
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(m_client->get(QStringLiteral("/api/auth/me"), authorization).status, 200);
            // What an operator command does while the server runs.
            QVERIFY(UserStore(outside).create({QStringLiteral("new-%1@tivola.example").arg(round),
                                               "hash", Role::Parent, QStringLiteral("Имя")}));
            // Each round mixes a token check, an outside write and a sign-in, so any read the
            // server left open would still be held during the write.
            QCOMPARE(m_client->login(teenEmail, teenPassword).status, 200);
        }

        // No snapshot held by the server keeps the log from reaching the main file.
        QCOMPARE(m_client->get(QStringLiteral("/api/auth/me"), authorization).status, 200);
        QSqlQuery checkpoint = outside.run(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        QVERIFY(checkpoint.next());
        QCOMPARE(checkpoint.value(2).toInt(), checkpoint.value(1).toInt());
    }

    void wrongPasswordAndUnknownEmailAnswerAlike()
    {
        const HttpResult wrongPassword = m_client->login(teenEmail, QStringLiteral("not-it"));
        const HttpResult unknownEmail
            = m_client->login(QStringLiteral("nobody@tivola.example"), teenPassword);
        QCOMPARE(wrongPassword.status, 401);
        QCOMPARE(unknownEmail.status, 401);
        QCOMPARE(wrongPassword.message(), wrongCredentials);
        // The two bodies match byte for byte, so an answer never reveals whether an address has an
        // account.
        QCOMPARE(unknownEmail.body, wrongPassword.body);
        QCOMPARE(unknownEmail.header("content-type"),
                 QByteArray("application/json; charset=utf-8"));
    }

    // Each attempt adds one audit row, read back here in insertion order.
    void everyAttemptIsAudited()
    {
        QCOMPARE(m_client->login(teenEmail, teenPassword).status, 200);
        QCOMPARE(m_client->login(QStringLiteral("Nobody@tivola.example"), teenPassword).status,
                 401);

        QSqlQuery audit = m_backend->database().run(
            QStringLiteral("SELECT user_id, email, success, client_ip, device_info, attempted_at "
                           "FROM auth_audit ORDER BY id"));
        QVERIFY(audit.next());
        // The successful row is linked to the user's id.
        QCOMPARE(audit.value(0).toLongLong(), m_userId);
        QCOMPARE(audit.value(1).toString(), teenEmail);
        QCOMPARE(audit.value(2).toInt(), 1);
        // The test client connects over loopback, so the recorded address is 127.0.0.1.
        QCOMPARE(audit.value(3).toString(), QStringLiteral("127.0.0.1"));
        // device_info is stored as compact JSON text.
        QCOMPARE(audit.value(4).toString(), QStringLiteral(R"({"platform":"test"})"));
        QVERIFY(fromStoredTime(audit.value(5).toString()).isValid());
        QVERIFY(audit.next());
        // The failed row for an unknown address has a null user_id. Its email is stored
        // lowercased, as "nobody".
        QVERIFY(audit.value(0).isNull());
        QCOMPARE(audit.value(1).toString(), QStringLiteral("nobody@tivola.example"));
        QCOMPARE(audit.value(2).toInt(), 0);
    }

    void anonymousInputIsBoundedBeforeStoring()
    {
        // An email of longestEmail letters plus the domain is over the limit, so it is turned away
        // with 422.
        const QString longEmail = QString(longestEmail, QLatin1Char('a')) + "@tivola.example";
        const HttpResult tooLong = m_client->login(longEmail, teenPassword);
        QCOMPARE(tooLong.status, 422);
        QCOMPARE(tooLong.message(), QStringLiteral("Слишком длинный e-mail"));

        // The platform is 1000 characters long and extra is an unexpected key of 10000 characters,
        // so both have to be cut down before storing.
        const QJsonObject device{{QStringLiteral("platform"), QString(1000, QLatin1Char('p'))},
                                 {QStringLiteral("locale"), QStringLiteral("ru_RU")},
                                 {QStringLiteral("extra"), QString(10000, QLatin1Char('x'))}};
        const QJsonObject body{{QStringLiteral("login"), teenEmail},
                               {QStringLiteral("password"), teenPassword},
                               {QStringLiteral("device_info"), device}};
        // The body is posted directly, so the device_info built here is the one the server
        // receives.
        QCOMPARE(m_client
                     ->send("POST", QStringLiteral("/api/auth/login"),
                            QJsonDocument(body).toJson(QJsonDocument::Compact))
                     .status,
                 200);

        // Only one audit row exists, because the too-long email was refused before anything was
        // written.
        QSqlQuery audit = m_backend->database().run(
            QStringLiteral("SELECT email, device_info FROM auth_audit ORDER BY id"));
        QVERIFY(audit.next());
        QCOMPARE(audit.value(0).toString(), teenEmail); // nothing stored for the long one
        // Only platform and locale are kept, the platform is cut to 100 characters and extra is
        // dropped. The keys are in QJsonDocument's sorted order.
        QCOMPARE(audit.value(1).toString(),
                 QStringLiteral(R"({"locale":"ru_RU","platform":"%1"})")
                     .arg(QString(100, QLatin1Char('p'))));
        QVERIFY(!audit.next());
    }

    void throttleForgetsEmailsThatStoppedFailing()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // old@x last failed an hour ago and has no lock. recent@x failed a minute ago. locked@x
        // also failed an hour ago but is locked for ten more minutes.
        m_backend->database().run(
            QStringLiteral("INSERT INTO login_throttle (email, client_ip, consecutive_failures, "
                           "locked_until, last_failure_at) VALUES ('old@x', 'a', 3, NULL, ?), "
                           "('recent@x', 'a', 3, NULL, ?), ('locked@x', 'a', 9, ?, ?)"),
            {storedTime(now.addSecs(-3600)), storedTime(now.addSecs(-60)),
             storedTime(now.addSecs(600)), storedTime(now.addSecs(-3600))});
        // A failed login for another address is what triggers the clean-up of stale rows.
        QCOMPARE(m_client->login(QStringLiteral("other@tivola.example"), teenPassword).status, 401);
        QSqlQuery kept = m_backend->database().run(
            QStringLiteral("SELECT email FROM login_throttle ORDER BY email"));
        QStringList emails;
        while (kept.next())
            emails.append(kept.value(0).toString());
        QCOMPARE(emails,
                 (QStringList{QStringLiteral("locked@x"), QStringLiteral("other@tivola.example"),
                              QStringLiteral("recent@x")}));
    }

    // Each body lacks a usable login or password: no body, missing keys, a blank login, or a login
    // that is a number.
    void missingCredentials_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no body") << QByteArray();
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("blank login") << QByteArray(R"({"login":"  ","password":"x"})");
        QTest::newRow("no password") << QByteArray(R"({"login":"teen@tivola.example"})");
        QTest::newRow("login not a text") << QByteArray(R"({"login":42,"password":"x"})");
    }

    void missingCredentials()
    {
        QFETCH(QByteArray, body);
        const HttpResult result
            = m_client->send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/login"), body);
        // Every such row gets 422 with the same message, whatever part is missing.
        QCOMPARE(result.status, 422);
        QCOMPARE(result.message(), QStringLiteral("Введите e-mail и пароль"));
    }

    void throttleRefusesAfterFiveFailures()
    {
        // Five wrong passwords are each answered 401. The fifth is the one that starts the lock.
        for (int attempt = 1; attempt <= 5; ++attempt)
            QCOMPARE(m_client->login(teenEmail, QStringLiteral("guess-%1").arg(attempt)).status,
                     401);

        // Refused even with the right password, and without saying whether it was right.
        const HttpResult refused = m_client->login(teenEmail, teenPassword);
        QCOMPARE(refused.status, 429);
        const QRegularExpressionMatch wait
            = QRegularExpression(
                  QStringLiteral("^Слишком много попыток входа\\. Попробуйте через (\\d+) с\\.$"))
                  .match(refused.message());
        QVERIFY2(wait.hasMatch(), qPrintable(refused.message()));
        // The wait lies between 1 and 30 seconds, because the fifth failure locks for 30 s and
        // some of that time has already passed.
        QVERIFY(wait.captured(1).toInt() >= 1 && wait.captured(1).toInt() <= 30);
        // The Retry-After header carries the same number of seconds as the message.
        QCOMPARE(refused.header("retry-after"), wait.captured(1).toLatin1());

        // Once the wait is over, a success clears the count.
        m_backend->database().run(QStringLiteral("UPDATE login_throttle SET locked_until = ?"),
                                  {storedTime(QDateTime::currentDateTimeUtc().addSecs(-1))});
        QCOMPARE(m_client->login(teenEmail, teenPassword).status, 200);
        // A typo right after the success gets 401, not 429, because the success reset the count. A
        // sixth counted failure would have locked again.
        QCOMPARE(m_client->login(teenEmail, QStringLiteral("typo")).status, 401);
        QCOMPARE(m_client->login(teenEmail, teenPassword).status, 200);
    }

    void addressThatKeepsFailingWaitsWhateverEmailItNames()
    {
        // Twenty different unknown emails all fail from the same client address, 127.0.0.1.
        for (int attempt = 0; attempt < 20; ++attempt) {
            const QString email = QStringLiteral("guess-%1@tivola.example").arg(attempt);
            QCOMPARE(m_client->login(email, teenPassword).status, 401);
        }
        // The right password for an account this address never tried does not help.
        const HttpResult refused = m_client->login(teenEmail, teenPassword);
        // Even the right pair is refused with 429, so failures are also counted per address across
        // every email it names.
        QCOMPARE(refused.status, 429);
        QVERIFY(refused.header("retry-after").toInt() > 0);
    }

    void hashesAtOnceAreBounded()
    {
        // Work held open on a semaphore, so the slots stay taken for as long as the test says.
        const PasswordWork work;
        QSemaphore release;
        QList<QFuture<int>> running;
        for (int i = 0; i < PasswordWork::mostAtOnce(); ++i) {
            // tryRun returns an optional future. Each task blocks on the semaphore, so it holds
            // its slot until the test releases it.
            auto started = work.tryRun([&release] {
                release.acquire();
                return 1;
            });
            QVERIFY(started);
            running.append(*started);
        }
        // With mostAtOnce tasks held, hasRoom is false and tryRun hands back nothing without
        // running the work.
        QVERIFY(!work.hasRoom());
        QVERIFY(!work.tryRun([] { return 1; }));

        // Releasing one task frees one slot, and QTRY_VERIFY polls until hasRoom turns true.
        release.release();
        QTRY_VERIFY(work.hasRoom());
        // The rest are released so that every future finishes. Otherwise result() would wait
        // forever on a blocked task.
        release.release(PasswordWork::mostAtOnce() - 1);
        for (QFuture<int> &future : running)
            QCOMPARE(future.result(), 1);
    }

    void signInsBeyondTheSlotsAreToldToWait()
    {
        // Whether a hash frees its slot before the last request arrives depends on the machine,
        // so only the shape of each answer is certain.
        std::vector<std::unique_ptr<RawHttpConnection>> connections;
        // The test opens more raw connections than there are hashing slots: twice mostAtOnce plus
        // four.
        for (int i = 0; i < 2 * PasswordWork::mostAtOnce() + 4; ++i)
            connections.push_back(std::make_unique<RawHttpConnection>(m_backend->port()));
        for (size_t i = 0; i < connections.size(); ++i) {
            // Each body names a different unknown email, so no single email reaches the per-email
            // lock.
            const QByteArray body
                = QStringLiteral(R"({"login":"n%1@tivola.example","password":"x"})")
                      .arg(i)
                      .toUtf8();
            // Every request is written before any answer is read, so they reach the server
            // together and compete for slots.
            connections.at(i)->send("POST /api/auth/login HTTP/1.1\r\nContent-Length: "
                                    + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        }
        for (const auto &connection : connections) {
            const HttpResult answer = connection->readResponse();
            // An answer is either 401, meaning it was hashed and failed, or 429 with Retry-After
            // 1, meaning it was turned away for want of a slot.
            if (answer.status != 401) {
                QCOMPARE(answer.status, 429);
                QCOMPARE(answer.header("retry-after"), QByteArray("1"));
            }
        }
    }

    void throttleHoldsForAttemptsSentSideBySide()
    {
        // Sent side by side, they pass the first check before any has failed; at most five may
        // learn their result.
        QList<QNetworkReply *> replies;
        // startLogin returns the reply without waiting, so all seven attempts are in flight at
        // once.
        for (int i = 0; i < 7; ++i)
            replies.append(m_client->startLogin(teenEmail, QStringLiteral("guess-%1").arg(i)));
        QList<int> statuses;
        for (QNetworkReply *reply : replies)
            statuses.append(HttpClient::awaitReply(reply).status);
        // Fewer may get through when the hashing is busy; never more.
        QVERIFY(statuses.count(401) <= 5);
        // Every attempt is answered either 401 or 429, never with any other status.
        QCOMPARE(statuses.count(401) + statuses.count(429), 7);
    }

    void strangersDoNotLockTheOwnerOutShortOfTheCeiling()
    {
        const LoginThrottle throttle(m_backend->database());
        const QString owner = QStringLiteral("10.0.0.1");
        for (int i = 0; i < 5; ++i)
            throttle.recordFailure(teenEmail, QStringLiteral("192.0.2.1"));
        QVERIFY(throttle.secondsUntilAllowed(teenEmail, QStringLiteral("192.0.2.1")));
        QVERIFY(!throttle.secondsUntilAllowed(teenEmail, owner));

        // Twelve more addresses fail four times each, which is 48 failures, and none of them
        // reaches five on its own. Added to the first five, this pushes the email as a whole to
        // the point where the owner waits too.
        for (int address = 2; address <= 13; ++address) {
            for (int i = 0; i < 4; ++i)
                throttle.recordFailure(teenEmail, QStringLiteral("192.0.2.%1").arg(address));
        }
        const std::optional<int> wait = throttle.secondsUntilAllowed(teenEmail, owner);
        QVERIFY(wait);
        // The owner's wait is just under the 900 s ceiling, since a little time passes between the
        // last failure and the check.
        QVERIFY(*wait > 14 * 60 && *wait <= 15 * 60);
    }

    void failureAfterAnotherInstanceLockedIsRefusedUncounted()
    {
        const LoginThrottle here(m_backend->database());
        // A separate connection to the same database stands in for a second server instance
        // sharing the throttle table.
        const Database elsewhere(m_backend->databaseAddress()); // another instance's connection
        const LoginThrottle there(elsewhere);
        const QString address = QStringLiteral("192.0.2.1");
        // Four failures stay below the threshold, so none of them returns a wait.
        for (int i = 0; i < 4; ++i)
            QVERIFY(!here.recordFailure(teenEmail, address));
        // Both instances let an attempt in; the one failing first locks the address.
        QVERIFY(!here.secondsUntilAllowed(teenEmail, address));
        QVERIFY(!there.secondsUntilAllowed(teenEmail, address));
        // The other instance records the fifth failure, which sets the lock and returns no wait.
        QVERIFY(!there.recordFailure(teenEmail, address));
        // This failure meets the lock already set, so it gets back the remaining wait and is not
        // added. That is why the count stays at 5 below.
        const std::optional<int> wait = here.recordFailure(teenEmail, address);
        QVERIFY(wait && *wait > 0 && *wait <= 30);
        QSqlQuery count = m_backend->database().run(
            QStringLiteral("SELECT consecutive_failures FROM login_throttle WHERE email = ?"),
            {teenEmail});
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 5);
    }

    void lockGrowsWithEachFurtherFailure_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("lockSeconds");
        // The lock is 0 below five failures and 30 s at the fifth, then doubles with each further
        // failure: the sixth gives 60 and the ninth 30×2⁴ = 480. The tenth would give 960, so it
        // is capped at 900.
        QTest::newRow("below the threshold") << 4 << 0;
        QTest::newRow("fifth failure") << 5 << 30;
        QTest::newRow("sixth doubles") << 6 << 60;
        QTest::newRow("ninth") << 9 << 480;
        QTest::newRow("tenth reaches the ceiling") << 10 << 900;
        QTest::newRow("far beyond stays at the ceiling") << 100 << 900;
    }

    void lockGrowsWithEachFurtherFailure()
    {
        QFETCH(int, failures);
        QFETCH(int, lockSeconds);
        QCOMPARE(LoginThrottle::lockSecondsAfter(failures), lockSeconds);
    }

    void meRefusesBadTokens_data()
    {
        // An empty tokenState means the header text is sent as it stands, with no token made.
        QTest::addColumn<QString>("authorization"); // "%1" stands for a token made in the test
        QTest::addColumn<QString>("tokenState");
        QTest::addColumn<QString>("message");
        QTest::newRow("no header") << QString() << QString() << signInRequired;
        QTest::newRow("other scheme")
            << QStringLiteral("Basic dGVlbjp4") << QString() << signInRequired;
        QTest::newRow("empty bearer") << QStringLiteral("Bearer ") << QString() << signInRequired;
        // A well-formed bearer header holding an unknown token gets the session-over message, not
        // sign-in-required.
        QTest::newRow("garbage") << QStringLiteral("Bearer not-a-token") << QString()
                                 << sessionOver;
        QTest::newRow("expired") << QStringLiteral("Bearer %1") << QStringLiteral("expired")
                                 << sessionOver;
        QTest::newRow("revoked") << QStringLiteral("Bearer %1") << QStringLiteral("revoked")
                                 << sessionOver;
    }

    void meRefusesBadTokens()
    {
        QFETCH(QString, authorization);
        QFETCH(QString, tokenState);
        QFETCH(QString, message);
        // A real session is opened first and then either expired or revoked, so the token was
        // valid until just before the request.
        if (!tokenState.isEmpty()) {
            const QString token = m_backend->openSession(m_userId);
            if (tokenState == QLatin1String("expired")) {
                m_backend->database().run(
                    QStringLiteral("UPDATE sessions SET expires_at = ?"),
                    {storedTime(QDateTime::currentDateTimeUtc().addSecs(-1))});
            } else {
                // revokeAll must report exactly one revoked session: the one opened just above.
                QCOMPARE(SessionStore(m_backend->database()).revokeAll(m_userId), 1);
            }
            // The token is substituted into "Bearer %1" only for the rows that asked for one.
            authorization = authorization.arg(token);
        }
        const HttpResult result
            = m_client->get(QStringLiteral("/api/auth/me"), authorization.toLatin1());
        QCOMPARE(result.status, 401);
        QCOMPARE(result.message(), message);
        // Refusals carry the JSON content type too, just as successful answers do.
        QCOMPARE(result.header("content-type"), QByteArray("application/json; charset=utf-8"));
    }

private:
    // The backend and client are rebuilt for each test in init and dropped in cleanup.
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<HttpClient> m_client;
    // m_userId is the id of the teen account that init adds, used to check answers and to open
    // sessions.
    qint64 m_userId = 0;
};

QTEST_GUILESS_MAIN(AuthTest)
#include "tst_auth.moc"
