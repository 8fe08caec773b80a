/*
 * Runs the client's services against a real backend that each test starts on a loopback port, with
 * a fresh installation pointed at its address. init starts the server, registers one teen account
 * and connects the installation to it, and cleanup releases them in the reverse order. The tests
 * check three things: a remembered session survives a restart until the server revokes it, a wrong
 * password brings back the server's own status and message, and the status gate reads a server
 * setting.
 */
#include "ServerFixture.h"
#include "TestInstallation.h"
#include "services/ApiService.h"
#include "services/AppStatusService.h"
#include "services/AuthService.h"
#include "services/ConnectivityService.h"
#include "utils/AwaitTask.h"

#include <QTest>

// The client against the real backend, started for this test on a loopback port.
class EndToEndTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServerFixture> m_server;
    std::unique_ptr<TestInstallation> m_installation;

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<ServerFixture>();
        QVERIFY(m_server->start());
        QVERIFY(m_server->addUser("Teen@Tivola.Example", "teen", "Аня", "correct horse"));
        m_installation = std::make_unique<TestInstallation>();
        m_installation->useServer(m_server->baseUrl());
    }

    void cleanup()
    {
        m_installation.reset();
        m_server.reset();
    }

    void sessionSurvivesARestartUntilRevoked()
    {
        awaitTask(ApiService::init());
        const QJsonObject user
            = awaitTask(AuthService::login(" teen@tivola.example ", "correct horse"));
        QCOMPARE(user.value("email").toString(), QStringLiteral("teen@tivola.example"));
        QVERIFY(AuthService::isTeen());

        m_installation->restart();
        QVERIFY(awaitTask(AuthService::tryAutoLogin()));
        QCOMPARE(AuthService::currentUser()->value("display_name").toString(),
                 QStringLiteral("Аня"));

        // Revoking on the server makes the stored session useless: after the next restart
        // auto-login fails and leaves neither a login nor a current user.
        QCOMPARE(
            m_server->runCommand({"user", "revoke-sessions", "--email", "teen@tivola.example"}), 0);
        m_installation->restart();
        QVERIFY(!awaitTask(AuthService::tryAutoLogin()));
        QVERIFY(!ApiService::isLoggedIn());
        QVERIFY(!AuthService::currentUser());
    }

    void wrongPasswordShowsTheServersMessage()
    {
        awaitTask(ApiService::init());
        try {
            awaitTask(AuthService::login("teen@tivola.example", "wrong"));
            QFAIL("expected an ApiException");
        } catch (const ApiException &error) {
            QCOMPARE(error.statusCode(), 401);
            QCOMPARE(error.message(), QStringLiteral("Неверный e-mail или пароль"));
        }
        QVERIFY(!ApiService::isLoggedIn());
    }

    void statusGateReadsTheServer()
    {
        // With min_build set to 100000, evaluate reports that an update is required while
        // maintenance stays off.
        QCOMPARE(
            m_server->runCommand({"setting", "set", "--key", "min_build", "--value", "100000"}), 0);
        const AppStatusInfo status = awaitTask(AppStatusService::evaluate());
        QVERIFY(!status.maintenance);
        QVERIFY(status.updateRequired);
    }
};

QTEST_GUILESS_MAIN(EndToEndTest)
#include "tst_endtoend.moc"
