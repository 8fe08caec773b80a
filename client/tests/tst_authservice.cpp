/*
 * Tests AuthService against a FakeBackend: role and forum-permission getters derived from the
 * current user record, login, automatic sign-in from a stored token, and cancelling a pending
 * registration. A session lives in two places: the token in the installation's credential store
 * and the user record as JSON text in AppSettings under "user". storeSession seeds both before the
 * auto-login cases. Each case gets a fresh BackendFixture and so a fresh backend and store.
 */
#include "BackendFixture.h"
#include "config/ApiConfig.h"
#include "services/ApiService.h"
#include "services/AuthService.h"
#include "storage/AppSettings.h"
#include "storage/CredentialStore.h"
#include "utils/AwaitTask.h"

#include <QJsonDocument>
#include <QTest>

class AuthServiceTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> m_installation;
    FakeBackend *m_backend = nullptr; // m_installation's

    // Always writes the token "stored"; an empty user leaves the "user" setting absent, so a case
    // can write its own text there.
    void storeSession(const QJsonObject &user)
    {
        awaitTask(
            m_installation->credentials().write(QStringLiteral("token"), QStringLiteral("stored")));
        if (!user.isEmpty())
            AppSettings::setText(QStringLiteral("user"),
                                 QString::fromUtf8(QJsonDocument(user).toJson()));
    }

private Q_SLOTS:
    void init()
    {
        m_installation = std::make_unique<BackendFixture>();
        m_backend = &m_installation->backend();
    }

    void cleanup() { m_installation.reset(); }

    void roleGetters_data()
    {
        QTest::addColumn<QByteArray>("user"); // empty: nobody signed in
        // The configured super-admin address; empty means none.
        QTest::addColumn<QString>("adminEmail");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("superAdmin");
        QTest::addColumn<bool>("moderator");
        QTest::addColumn<bool>("banned");
        QTest::addColumn<bool>("readonly");
        QTest::addColumn<bool>("canWrite");

        // With nobody signed in, the role reads as teen and the forum can be written.
        QTest::newRow("nobody") << QByteArray() << ""
                                << "teen" << false << false << false << false << true;
        // is_super_admin alone makes a super admin, whatever the role, and a super admin also
        // counts as a moderator.
        QTest::newRow("flagged parent")
            << QByteArray(R"({"role":"parent","is_super_admin":true})") << ""
            << "parent" << true << true << false << false << true;
        QTest::newRow("no admin e-mail, no e-mail")
            << QByteArray(R"({"role":"parent"})") << ""
            << "parent" << false << false << false << false << true;
        // The user's e-mail matches the configured address regardless of case.
        QTest::newRow("admin by e-mail, mixed case")
            << QByteArray(R"({"role":"social_worker","email":"Boss@Tivola.Example"})")
            << "boss@tivola.example"
            << "social_worker" << true << true << false << false << true;
        // Only the number 1 counts as a ban; the boolean true in a later row does not. A banned
        // user is not reported as readonly even when forum_readonly is true, and either flag
        // removes writing.
        QTest::newRow("banned and readonly")
            << QByteArray(R"({"role":"teen","is_banned_community":1,"forum_readonly":true})") << ""
            << "teen" << false << false << true << false << false;
        // A moderator can still write while banned and readonly.
        QTest::newRow("banned moderator writes")
            << QByteArray(R"({"role":"moderator","is_banned_community":1,"forum_readonly":true})")
            << ""
            << "moderator" << false << true << true << false << true;
        QTest::newRow("boolean ban does not count")
            << QByteArray(R"({"role":"parent","is_banned_community":true})") << ""
            << "parent" << false << false << false << false << true;
        QTest::newRow("readonly") << QByteArray(R"({"role":"parent","forum_readonly":true})") << ""
                                  << "parent" << false << false << false << true << false;
    }

    void roleGetters()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, adminEmail);
        // Set on every row, the empty one included, before the user record is loaded.
        AuthService::setSuperAdminEmail(adminEmail);
        if (!user.isEmpty())
            AuthService::setCurrentUser(QJsonDocument::fromJson(user).object(), false);

        QTEST(AuthService::role(), "role");
        QTEST(AuthService::isSuperAdmin(), "superAdmin");
        QTEST(AuthService::isModerator(), "moderator");
        QTEST(AuthService::isForumPermanentlyBanned(), "banned");
        QTEST(AuthService::isForumReadonly(), "readonly");
        QTEST(AuthService::canWriteForum(), "canWrite");
        // isTeen is expected to agree with role() in every row.
        QCOMPARE(AuthService::isTeen(), AuthService::role() == "teen");
    }

    void loginStoresSession()
    {
        m_backend->on(
            "POST", "/api/auth/login",
            FakeAnswer::json(200,
                             QJsonObject{{"token", "tok"},
                                         {"user", QJsonObject{{"id", 5}, {"role", "parent"}}}}));
        awaitTask(ApiService::init());
        // The login is expected to be trimmed and lower-cased, while the password is sent exactly
        // as typed, spaces included.
        const QJsonObject user = awaitTask(
            AuthService::login(QStringLiteral("  Mama@Mail.RU "), QStringLiteral(" pw ")));

        QCOMPARE(user.value("id").toInt(), 5);
        const QJsonObject sent = m_backend->requests().value(0).jsonBody();
        QCOMPARE(sent.value("login").toString(), QStringLiteral("mama@mail.ru"));
        QCOMPARE(sent.value("password").toString(), QStringLiteral(" pw "));
        QVERIFY(ApiService::isLoggedIn());
        // The stored user is kept as JSON text, so finding the role in it shows the record was
        // saved.
        QVERIFY(AppSettings::text("user").contains("parent"));
    }

    void loginWithoutTokenInAnswerFails()
    {
        m_backend->on("POST", "/api/auth/login",
                      FakeAnswer::json(200, QJsonObject{{"user", QJsonObject{}}}));
        awaitTask(ApiService::init());
        // An answer without a token fails with ApiException and leaves neither a session nor a
        // current user.
        QVERIFY_THROWS_EXCEPTION(ApiException, awaitTask(AuthService::login("a@b.ru", "x")));
        QVERIFY(!ApiService::isLoggedIn());
        QVERIFY(!AuthService::currentUser());
    }

    void autoLoginRefreshesTheRecord()
    {
        // The stored token goes out as a Bearer header, and the record returned by /api/auth/me
        // replaces the stored one.
        storeSession(QJsonObject{{"id", 1}, {"display_name", "Старое имя"}});
        m_backend->on(
            "GET", "/api/auth/me",
            FakeAnswer::json(
                200, QJsonObject{{"user", QJsonObject{{"id", 1}, {"display_name", "Новое"}}}}));
        QVERIFY(awaitTask(AuthService::tryAutoLogin()));
        QCOMPARE(AuthService::currentUser()->value("display_name").toString(),
                 QStringLiteral("Новое"));
        QCOMPARE(m_backend->requests().value(0).header("authorization"),
                 QByteArray("Bearer stored"));
    }

    void autoLoginEndsARejectedSession_data()
    {
        // Each of these statuses counts as a rejected session: the token, the current user and the
        // stored record are all cleared.
        QTest::addColumn<int>("status");
        QTest::newRow("401") << 401;
        QTest::newRow("403") << 403;
        QTest::newRow("422") << 422;
    }

    void autoLoginEndsARejectedSession()
    {
        QFETCH(int, status);
        storeSession(QJsonObject{{"id", 1}});
        m_backend->on("GET", "/api/auth/me",
                      FakeAnswer::json(status, QJsonObject{{"message", "Сессия истекла"}}));
        QVERIFY(!awaitTask(AuthService::tryAutoLogin()));
        QVERIFY(!ApiService::isLoggedIn());
        QVERIFY(!AuthService::currentUser());
        QVERIFY(!AppSettings::contains("user"));
        // The token read back from the credential store is empty.
        QVERIFY(!awaitTask(m_installation->credentials().read("token")).has_value());
    }

    void autoLoginKeepsStoredUserWhenServerCannotBeAsked_data()
    {
        QTest::addColumn<QString>("storedRecord"); // empty: none
        QTest::addColumn<bool>("reachable"); // reachable servers answer 500
        QTest::addColumn<bool>("signedIn");
        const QString teen = QStringLiteral(R"({"id":3,"role":"teen"})");
        QTest::newRow("unreachable, stored user") << teen << false << true;
        QTest::newRow("unreachable, no stored user") << QString() << false << false;
        // Text that is not JSON counts as no stored user.
        QTest::newRow("unreachable, unreadable stored user") << "{not json" << false << false;
        QTest::newRow("500, stored user") << teen << true << true;
    }

    void autoLoginKeepsStoredUserWhenServerCannotBeAsked()
    {
        QFETCH(QString, storedRecord);
        QFETCH(bool, reachable);
        QFETCH(bool, signedIn);
        storeSession({});
        if (!storedRecord.isEmpty())
            AppSettings::setText(QStringLiteral("user"), storedRecord);
        if (reachable)
            m_backend->on("GET", "/api/auth/me",
                          FakeAnswer::json(500, QJsonObject{{"message", "Сбой"}}));
        else
            QVERIFY(ApiConfig::setBaseUrl(
                QStringLiteral("http://127.0.0.1:%1/api").arg(TestInstallation::closedPort())));

        // When the server cannot answer, whether unreachable or with a 500, the stored record
        // decides: a readable one signs in from it, otherwise the result is false. The token stays
        // either way, so isLoggedIn holds in every row, unlike the rejected statuses above.
        QCOMPARE(awaitTask(AuthService::tryAutoLogin()), signedIn);
        QVERIFY(ApiService::isLoggedIn());
    }

    void cancelRegistrationKeepsPendingOnFailure()
    {
        // A failed cancel keeps the pending registration, so it can be tried again.
        AppSettings::setText("pending_registration", R"({"email":"a@b.ru"})");
        m_backend->on("POST", "/api/auth/register-free/cancel",
                      FakeAnswer::json(500, QJsonObject{{"message", "Сбой"}}));
        awaitTask(ApiService::init());
        QVERIFY_THROWS_EXCEPTION(ApiException,
                                 awaitTask(AuthService::cancelRegistration("a@b.ru")));
        QVERIFY(AppSettings::contains("pending_registration"));

        // With the route answering 200, the cancel succeeds, returns a fixed confirmation message
        // and removes the pending registration.
        m_backend->on("POST", "/api/auth/register-free/cancel",
                      FakeAnswer::json(200, QJsonObject{}));
        QCOMPARE(awaitTask(AuthService::cancelRegistration("a@b.ru")),
                 QStringLiteral("Регистрация отменена"));
        QVERIFY(!AppSettings::contains("pending_registration"));
    }
};

QTEST_GUILESS_MAIN(AuthServiceTest)
#include "tst_authservice.moc"
