/*
 * Signs the seeded demo accounts in against a real server and checks where each role lands.
 * initTestCase starts the server once for the whole case with the seed directory. It reads
 * tab-separated email and password pairs from the server's data directory and points a test
 * installation at that server. Every sign-in looks its password up in that table. All tests drive
 * the shared Navigator singleton through screen models, so state carries from row to row; each row
 * therefore ends by signing out.
 */
#include "ServerFixture.h"
#include "TestInstallation.h"
#include "app/Navigator.h"
#include "screens/auth/LoginScreenModel.h"
#include "screens/main_shell/MainShellModel.h"
#include "screens/onboarding/MascotOnboardingScreenModel.h"
#include "screens/staff/StaffShellModel.h"
#include "services/AuthService.h"
#include "services/ConnectivityService.h"
#include "utils/AwaitTask.h"

#include <QFile>
#include <QTest>

// The demo accounts of the seed files signing in through the login screen against the real
// server: onboarding the first time, the main shell afterwards, never back to sign-in.
class RoleHomesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServerFixture> m_server;
    std::unique_ptr<TestInstallation> m_installation;
    // Email to password, filled from demo-passwords.txt; an email absent from the file gets an
    // empty password from value().
    QHash<QString, QString> m_passwords;

    void signInThroughTheLoginScreen(const QString &email)
    {
        // Clears the stack down to a fresh LoginScreen so the model's route id matches the only
        // entry, then runs the same login the form would; a non-empty error text fails the check
        // and is printed as its message.
        auto *navigator = Navigator::instance();
        LoginScreenModel login;
        login.setRouteId(navigator->clearAndShow(QStringLiteral("LoginScreen")));
        login.setEmail(email);
        login.setPassword(m_passwords.value(email));
        awaitTask(login.runLogin());
        QVERIFY2(login.errorText().isEmpty(), qPrintable(login.errorText()));
    }

    void finishOnboarding()
    {
        QCOMPARE(Navigator::instance()->currentRoute(), QStringLiteral("MascotOnboardingScreen"));
        MascotOnboardingScreenModel onboarding;
        // Binds the model to the top stack entry, which the comparison above has just confirmed is
        // the onboarding screen; the caller checks where finish() leads.
        onboarding.setRouteId(Navigator::instance()->stack().last().id);
        onboarding.finish();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<ServerFixture>(QStringList{"--seed", TIVOLA_SEED_DIR});
        QVERIFY(m_server->start());
        QFile passwords(m_server->dataDir() + QStringLiteral("/demo-passwords.txt"));
        QVERIFY(passwords.open(QIODevice::ReadOnly));
        // Lines that do not split into exactly two tab-separated fields, such as a trailing empty
        // line, are skipped.
        for (const QByteArray &line : passwords.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() == 2)
                m_passwords.insert(QString::fromUtf8(fields.at(0)),
                                   QString::fromUtf8(fields.at(1)));
        }
        m_installation = std::make_unique<TestInstallation>();
        m_installation->useServer(m_server->baseUrl());
    }

    void cleanupTestCase()
    {
        // The installation is released before the server it points at.
        m_installation.reset();
        m_server.reset();
    }

    void onboardingOnceThenTheShell_data()
    {
        QTest::addColumn<QString>("email");
        // tabs is the number of items the main shell model is expected to offer that role.
        QTest::addColumn<int>("tabs");
        QTest::newRow("teen") << "teen@demo.tivola.ru" << 5;
        QTest::newRow("parent") << "parent@demo.tivola.ru" << 3;
    }

    void onboardingOnceThenTheShell()
    {
        QFETCH(QString, email);
        QFETCH(int, tabs);
        auto *navigator = Navigator::instance();

        signInThroughTheLoginScreen(email);
        // A first sign-in of the account goes to onboarding, and finishing it must lead to
        // MainShell.
        finishOnboarding();
        QCOMPARE(navigator->currentRoute(), QStringLiteral("MainShell"));

        // Signing out and back in shows the completed onboarding outlives the session: the second
        // sign-in goes straight to MainShell as the sole stack entry.
        awaitTask(AuthService::logout());
        signInThroughTheLoginScreen(email);
        QCOMPARE(navigator->currentRoute(), QStringLiteral("MainShell"));
        QCOMPARE(navigator->depth(), 1);
        QVERIFY(!navigator->pop()); // the back action cannot reach the login screen

        MainShellModel shell;
        shell.setRouteId(navigator->stack().last().id);
        // The items are counted only after refresh() has loaded them.
        shell.refresh();
        QCOMPARE(shell.items().size(), tabs);
        // Signing out keeps the next row from starting inside this row's session.
        awaitTask(AuthService::logout());
    }

    void staffGoToTheirConsolesAndSignOut_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("heading");
        QTest::newRow("social worker") << "worker@demo.tivola.ru"
                                       << "SocialWorkerShell"
                                       << "Кабинет специалиста";
        QTest::newRow("super administrator") << "admin@demo.tivola.ru"
                                             << "SuperAdminShell"
                                             << "Администратор";
    }

    // Staff land on their console, see whose it is, and can leave it: signing out forgets the
    // session for good (no automatic sign-in at the next start) and shows the sign-in form.
    void staffGoToTheirConsolesAndSignOut()
    {
        QFETCH(QString, email);
        signInThroughTheLoginScreen(email);
        auto *navigator = Navigator::instance();
        // QTEST compares against the current row's home column, looked up by name.
        QTEST(navigator->currentRoute(), "home");

        StaffShellModel shell;
        shell.setRouteId(navigator->stack().last().id);
        QTEST(shell.heading(), "heading");
        QVERIFY(!shell.displayName().isEmpty());

        awaitTask(shell.runSignOut());
        QCOMPARE(navigator->currentRoute(), QStringLiteral("LoginScreen"));
        QCOMPARE(navigator->depth(), 1);
        QVERIFY(!AuthService::currentUser());
        // tryAutoLogin yielding false shows that no stored session was left to restore.
        QVERIFY(!awaitTask(AuthService::tryAutoLogin()));
    }
};

QTEST_GUILESS_MAIN(RoleHomesTest)
#include "tst_rolehomes.moc"
