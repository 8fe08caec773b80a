// Registration with a guardian's consent and a password reset, from the screens' models to the
// real server and back through the mail it writes to its outbox.

#include "MailFile.h"
#include "ServerFixture.h"
#include "TestInstallation.h"
#include "TestWarnings.h"
#include "app/Navigator.h"
#include "screens/auth/ForgotPasswordScreenModel.h"
#include "screens/auth/RegisterScreenModel.h"
#include "services/ApiService.h"
#include "services/AuthService.h"
#include "utils/AwaitTask.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

namespace {

// What the guardian's button does: a POST to the page's own address.
int confirmConsent(const QString &link)
{
    // A separate network manager posts an empty body to the page's address plus "/confirm", as the
    // guardian's browser would.
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(link + QStringLiteral("/confirm")));
    // The reply is owned here and deleted on return, also when the wait below times out.
    std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray()));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // After 10 s with no answer it returns 0, which no HTTP status matches, so the caller's
    // comparison with 200 fails instead of hanging.
    if (!finished.wait(10000))
        return 0;
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

class AccountsFlowTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServerFixture> m_server;
    std::unique_ptr<TestInstallation> m_installation;

    // The server writes each mail as a file into this folder; waitForMail reads them from there.
    QString outbox() const { return m_server->dataDir() + QStringLiteral("/outbox"); }

    template<typename Model>
    std::unique_ptr<Model> openScreen(const QString &route)
    {
        auto model = std::make_unique<Model>();
        // The stack is cleared down to LoginScreen first, so every test starts from the same
        // navigation state.
        Navigator::instance()->clearAndShow(QStringLiteral("LoginScreen"));
        // The model is bound to the route id the push returns, and its navigation is checked
        // through Navigator afterwards.
        model->setRouteId(Navigator::instance()->push(route));
        return model;
    }

private Q_SLOTS:
    void init()
    {
        TestWarnings::failOnAny();
        m_server = std::make_unique<ServerFixture>();
        QVERIFY(m_server->start());
        // The installation is made only after the server has started, because useServer needs its
        // base URL and ApiService::init() needs that setting.
        m_installation = std::make_unique<TestInstallation>();
        m_installation->useServer(m_server->baseUrl());
        awaitTask(ApiService::init());
    }

    void cleanup()
    {
        TestWarnings::failOnAny();
        m_installation.reset();
        m_server.reset();
    }

    void teenRegistersWithTheGuardiansConsent()
    {
        auto registration = openScreen<RegisterScreenModel>(QStringLiteral("RegisterScreen"));
        registration->nextStep(); // the teen role is chosen already
        registration->setProperty("firstName", QStringLiteral("Аня"));
        registration->setProperty("email", QStringLiteral("anya@mail.ru"));
        registration->setProperty("password", QStringLiteral("secret1"));
        registration->setProperty("passwordRepeat", QStringLiteral("secret1"));
        // A birth date thirteen years back; with this age the model reports needsGuardian() below.
        registration->setBirthDate(QDate::currentDate().addYears(-13));
        registration->setProperty("guardianEmail", QStringLiteral("mama@mail.ru"));
        registration->setProperty("termsAccepted", true);
        registration->setProperty("pdConsent", true);
        awaitTask(registration->runStartRegistration());
        QCOMPARE(registration->errorText(), QString());
        // Step 2 is the code step reached after the registration has been started.
        QCOMPARE(registration->step(), 2);
        QVERIFY(registration->needsGuardian());

        // Before the guardian has agreed, the code is not taken.
        const MailFile toTeen = waitForMail(outbox(), QStringLiteral("anya@mail.ru"));
        QCOMPARE(toTeen.code().size(), 6);
        registration->setProperty("code", toTeen.code());
        awaitTask(registration->runConfirmRegistration());
        // The refusal is recognised by the start of its text, so the check survives changes to the
        // rest of the message.
        QVERIFY(registration->errorText().startsWith(QStringLiteral("Дождитесь")));

        const MailFile toGuardian = waitForMail(outbox(), QStringLiteral("mama@mail.ru"));
        QVERIFY2(toGuardian.link().contains(QStringLiteral("/consent/")),
                 qPrintable(toGuardian.link()));
        // 200 only when the server accepted the consent; 0 means there was no answer within the
        // wait.
        QCOMPARE(confirmConsent(toGuardian.link()), 200);
        // guardianConfirmed() only changes after this poll; the consent link does not update the
        // model by itself.
        awaitTask(registration->pollGuardian());
        QVERIFY(registration->guardianConfirmed());

        // The same code from the first mail is sent again and is now taken.
        awaitTask(registration->runConfirmRegistration());
        QCOMPARE(registration->errorText(), QString());
        QVERIFY(ApiService::isLoggedIn());
        QVERIFY(AuthService::isTeen());
        // A new teen lands on the mascot onboarding screen once logged in.
        QCOMPARE(Navigator::instance()->currentRoute(), QStringLiteral("MascotOnboardingScreen"));
    }

    void parentResetsAForgottenPassword()
    {
        QVERIFY(m_server->addUser("mama@mail.ru", "parent", "Мама", "old secret"));
        // A session opened before the reset, as on another device.
        awaitTask(AuthService::login(QStringLiteral("mama@mail.ru"), QStringLiteral("old secret")));
        QVERIFY(ApiService::isLoggedIn());

        auto reset = openScreen<ForgotPasswordScreenModel>(QStringLiteral("ForgotPasswordScreen"));
        // Surrounding spaces and mixed case; the mail is still looked for under the lower-case
        // address.
        reset->setProperty("email", QStringLiteral(" Mama@Mail.ru "));
        awaitTask(reset->runRequestCode());
        QCOMPARE(reset->step(), 1);
        const MailFile mail = waitForMail(outbox(), QStringLiteral("mama@mail.ru"));
        reset->setProperty("code", mail.code());
        // The code is entered before moving to the password step.
        reset->goToPasswordStep();
        reset->setProperty("password", QStringLiteral("new secret"));
        reset->setProperty("passwordRepeat", QStringLiteral("new secret"));
        awaitTask(reset->runResetPassword());
        QCOMPARE(reset->errorText(), QString());
        QCOMPARE(Navigator::instance()->currentRoute(), QStringLiteral("LoginScreen"));

        // The older session stops working; the new password signs in.
        bool refused = false;
        // Only a 401 ApiException counts as refused; any other status leaves refused false, and
        // other exception types fail the test.
        try {
            awaitTask(ApiService::get(QStringLiteral("/auth/me")));
        } catch (const ApiException &error) {
            refused = error.statusCode() == 401;
        }
        QVERIFY(refused);
        // The user returned by login shows the account's role, which must still be parent.
        const QJsonObject user = awaitTask(
            AuthService::login(QStringLiteral("mama@mail.ru"), QStringLiteral("new secret")));
        QCOMPARE(user.value("role").toString(), QStringLiteral("parent"));
    }
};

QTEST_MAIN(AccountsFlowTest)
#include "tst_accountsflow.moc"
