/*
 * Drives the sign-in screen's model and its QML form against a fake backend, which is rebuilt for
 * each test function. Covered here are e-mail validation, refusals made before any request, server
 * and network failures, routing by role after sign-in, continuing a registration, sign-in from
 * command-line options and keyboard-only use. A typical test registers answers on m_backend for a
 * method and path, and builds a LoginScreenModel on a freshly cleared navigator stack through
 * showLogin. It then runs the action to completion with awaitTask and inspects the model, the
 * navigator and the requests the backend recorded. cleanup destroys the model before the fixture
 * that owns the backend.
 */
#include "BackendFixture.h"
#include "QuickItems.h"
#include "RootWindow.h"
#include "TestWarnings.h"
#include "app/Navigator.h"
#include "app/StartupOptions.h"
#include "config/ApiConfig.h"
#include "screens/auth/LoginScreenModel.h"
#include "services/ApiService.h"
#include "services/AuthService.h"
#include "utils/AwaitTask.h"
#include "utils/EmailRule.h"

#include <QJsonDocument>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TivolaPlugin)

Q_DECLARE_METATYPE(FakeAnswer)

namespace {

// The fake backend matches both its answers and its recorded requests by method and by these exact
// paths, so a typo here makes a test see no request at all.
const QString loginPath = QStringLiteral("/api/auth/login");
const QString statusPath = QStringLiteral("/api/auth/register-free/status");

// Wraps the user JSON in a 200 answer with a token; if the text does not parse, fromJson gives a
// null document and the user becomes an empty object.
FakeAnswer signedIn(const QByteArray &user)
{
    return FakeAnswer::json(
        200, QJsonObject{{"token", "tok"}, {"user", QJsonDocument::fromJson(user).object()}});
}

// What a keyboard user is on: a field by its name, a button by its text.
QString focusName(const QQuickWindow &window)
{
    // Null when nothing has focus yet, for example before the window is shown; the empty string
    // returned then simply fails the comparison.
    const QQuickItem *item = window.activeFocusItem();
    if (!item)
        return {};
    // Fields carry an objectName and buttons do not, so a button is named by its visible text
    // instead; the password field yields "loginPasswordField", the submit button its label.
    return item->objectName().isEmpty() ? item->property("text").toString() : item->objectName();
}

void type(QQuickWindow *window, const QString &text)
{
    // QChar::toLatin1 gives 0 for characters outside Latin-1, so only Latin-1 text types as
    // written; every string typed in these tests is ASCII.
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

} // namespace

// Each slot with a _data partner runs once per row, and init and cleanup run around every row, so
// answers registered on the backend never carry over from one row to the next.
class LoginTest : public QObject
{
    Q_OBJECT

private:
    // Created in init and destroyed in cleanup, so it lives for exactly one test function or row.
    std::unique_ptr<BackendFixture> m_installation;
    FakeBackend *m_backend = nullptr; // m_installation's
    // Set by showLogin; it stays null in the tests that drive the QML form instead of the model.
    std::unique_ptr<LoginScreenModel> m_login;

    // The sign-in screen as the splash leaves it: the only route.
    void showLogin(const QString &email, const QString &password = {})
    {
        // Replacing the pointer destroys any model made by an earlier call.
        m_login = std::make_unique<LoginScreenModel>();
        // Clears the stack to the login screen alone and ties the model to the route id that
        // clearAndShow returns.
        m_login->setRouteId(Navigator::instance()->clearAndShow(QStringLiteral("LoginScreen")));
        m_login->setEmail(email);
        m_login->setPassword(password);
    }

private Q_SLOTS:
    // A Quick Controls style must be chosen before the first QML control is created, so this runs
    // once before any test loads QML.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void init()
    {
        TestWarnings::failOnAny();
        m_installation = std::make_unique<BackendFixture>();
        m_backend = &m_installation->backend();
    }

    void cleanup()
    {
        TestWarnings::failOnAny();
        // The model goes before the fixture, so it never outlives the backend it talked to.
        m_login.reset();
        m_installation.reset();
    }

    void emailRule_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("error");

        QTest::newRow("blanks") << "   "
                                << "Укажите email";
        QTest::newRow("no @") << "anna.mail.ru"
                              << "Некорректный email";
        // An empty expected error means the address is accepted; rows from here on pin trimming,
        // case, where the @ may stand and that the domain must end exactly in ".ru".
        QTest::newRow("other domain") << "anna@gmail.com" << EmailRule::domainMessage;
        QTest::newRow("upper-case .RU, blanks around") << "  Anna@Mail.RU "
                                                       << "";
        QTest::newRow("@ first") << "@mail.ru" << EmailRule::domainMessage;
        QTest::newRow("@ last") << "anna@" << EmailRule::domainMessage;
        QTest::newRow(".ru inside the domain") << "anna@mail.ru.com" << EmailRule::domainMessage;
        QTest::newRow("ru without the dot") << "anna@mailru" << EmailRule::domainMessage;
        // Only the text after the last @ is judged, so an earlier foreign-looking part does not
        // cause a refusal.
        QTest::newRow("the last @ decides") << "anna@gmail.com@yandex.ru"
                                            << "";
    }

    void emailRule()
    {
        QFETCH(QString, email);
        QFETCH(QString, error);
        QCOMPARE(EmailRule::validateRuEmail(email), error);
        // isRuEmail has to agree with validateRuEmail: true exactly when the error text is empty.
        QCOMPARE(EmailRule::isRuEmail(email), error.isEmpty());
    }

    void refusedBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        // The error is said at the field it is about.
        QTest::addColumn<LoginScreenModel::Field>("field");

        QTest::newRow("no password") << "anna@mail.ru"
                                     << ""
                                     << "Введите пароль" << LoginScreenModel::Field::Password;
        // With both the e-mail and the password wrong, the e-mail error wins and is reported at
        // the e-mail field.
        QTest::newRow("e-mail first")
            << "anna@gmail.com"
            << "" << EmailRule::domainMessage << LoginScreenModel::Field::Email;
        QTest::newRow("no e-mail") << " "
                                   << "secret"
                                   << "Укажите email" << LoginScreenModel::Field::Email;
    }

    void refusedBeforeAnyRequest()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, error);
        showLogin(email, password);
        awaitTask(m_login->runLogin());
        QCOMPARE(m_login->errorText(), error);
        QTEST(m_login->errorField(), "field");
        QVERIFY(!m_login->busy());
        // Gives any request the model might have started asynchronously time to reach the backend
        // before checking that none arrived.
        QTest::qWait(50);
        QVERIFY(m_backend->requests().isEmpty());
    }

    void signInFailures_data()
    {
        QTest::addColumn<bool>("serverReachable");
        QTest::addColumn<QString>("error");

        QTest::newRow("wrong credentials") << true << "Неверный e-mail или пароль";
        QTest::newRow("no connection") << false << LoginScreenModel::connectionProblem;
    }

    void signInFailures()
    {
        QFETCH(bool, serverReachable);
        QFETCH(QString, error);
        m_backend->on(
            "POST", loginPath,
            FakeAnswer::json(401, QJsonObject{{"message", "Неверный e-mail или пароль"}}));
        // For the unreachable case the base URL points at a closed local port, so the connection
        // fails and the registered 401 answer is never reached; the model then reports
        // connectionProblem.
        if (!serverReachable)
            QVERIFY(ApiConfig::setBaseUrl(
                QStringLiteral("http://127.0.0.1:%1/api").arg(TestInstallation::closedPort())));
        showLogin(QStringLiteral("anna@mail.ru"), QStringLiteral("secret"));
        awaitTask(m_login->runLogin());
        QCOMPARE(m_login->errorText(), error);
        // The server's answer is about the pair, not one field: the form says it.
        QCOMPARE(m_login->errorField(), LoginScreenModel::Field::None);
        QVERIFY(!m_login->busy());
        // A failed sign-in leaves the user on the login screen.
        QCOMPARE(Navigator::instance()->currentRoute(), QStringLiteral("LoginScreen"));
    }

    void signedInUserGoesHome_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("route");

        QTest::newRow("teen, first time")
            << QByteArray(R"({"id":1,"role":"teen"})") << "MascotOnboardingScreen";
        QTest::newRow("social worker")
            << QByteArray(R"({"id":2,"role":"social_worker"})") << "SocialWorkerShell";
        // The super-administrator flag decides the route even though the role says social worker.
        QTest::newRow("super administrator with a worker's role")
            << QByteArray(R"({"id":3,"role":"social_worker","is_super_admin":true})")
            << "SuperAdminShell";
    }

    void signedInUserGoesHome()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, route);
        m_backend->on("POST", loginPath, signedIn(user));
        // The padded, mixed-case e-mail must go out trimmed and lower-cased, while the password is
        // sent exactly as typed, blanks included.
        showLogin(QStringLiteral("  Anna@Mail.RU "), QStringLiteral(" pass word "));
        awaitTask(m_login->runLogin());

        QCOMPARE(Navigator::instance()->currentRoute(), route);
        // Depth 1 means home replaces the stack instead of being pushed over the login screen.
        QCOMPARE(Navigator::instance()->depth(), 1);
        // value(0) returns a default-constructed request when none was recorded, rather than
        // reading out of range.
        const QJsonObject sent = m_backend->requestsTo("POST", loginPath).value(0).jsonBody();
        QCOMPARE(sent.value("login").toString(), QStringLiteral("anna@mail.ru"));
        QCOMPARE(sent.value("password").toString(), QStringLiteral(" pass word "));
    }

    void busyWhileTheRequestRuns()
    {
        FakeAnswer slow
            = FakeAnswer::json(401, QJsonObject{{"message", "Неверный e-mail или пароль"}});
        // The 300 ms delay keeps the request in flight long enough to observe busy and to press
        // again.
        slow.delayMs = 300;
        m_backend->on("POST", loginPath, slow);
        showLogin(QStringLiteral("anna@mail.ru"));
        m_login->login();
        // The missing password is reported without awaiting anything, so no request is made for
        // it.
        QCOMPARE(m_login->errorText(), QStringLiteral("Введите пароль"));

        m_login->setPassword(QStringLiteral("secret"));
        m_login->login();
        QVERIFY(m_login->busy());
        // Starting a new attempt clears the previous error.
        QVERIFY(m_login->errorText().isEmpty());
        m_login->login(); // Enter pressed again while waiting
        m_login->continueRegistration();
        QTRY_VERIFY(!m_login->busy());
        QCOMPARE(m_login->errorText(), QStringLiteral("Неверный e-mail или пароль"));
        // The repeated login and the continueRegistration call, both made while busy, send
        // nothing: only one request is recorded.
        QCOMPARE(m_backend->requests().size(), 1);
    }

    void continueRegistration_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("error");

        QTest::newRow("nothing pending") << FakeAnswer::json(200, QJsonObject{{"active", false}})
                                         << LoginScreenModel::noPendingRegistration;
        // An active value of 1 is not taken as true; only a JSON boolean counts.
        QTest::newRow("only the boolean counts")
            << FakeAnswer::json(200, QJsonObject{{"active", 1}})
            << LoginScreenModel::noPendingRegistration;
        // A refusing status passes the server's own message through as the error text.
        QTest::newRow("server refuses")
            << FakeAnswer::json(429, QJsonObject{{"message", "Слишком много запросов"}})
            << "Слишком много запросов";
    }

    void continueRegistration()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, error);
        m_backend->on("POST", statusPath, answer);
        showLogin(QStringLiteral(" Anna@Mail.ru "));
        awaitTask(m_login->runContinueRegistration());

        QCOMPARE(m_login->errorText(), error);
        QVERIFY(!m_login->busy());
        QCOMPARE(Navigator::instance()->currentRoute(), QStringLiteral("LoginScreen"));
        const QJsonObject sent = m_backend->requestsTo("POST", statusPath).value(0).jsonBody();
        QCOMPARE(sent.value("email").toString(), QStringLiteral("anna@mail.ru"));
        // The status query sends the e-mail trimmed and lower-cased, with no pending_token field.
        QVERIFY(!sent.contains("pending_token"));
    }

    void continueRegistrationOpensItAndWaits()
    {
        // An active registration opens the register screen with the e-mail, and the model stays
        // busy until that route is popped.
        m_backend->on("POST", statusPath, FakeAnswer::json(200, QJsonObject{{"active", true}}));
        showLogin(QStringLiteral(" anna@mail.ru "));
        m_login->continueRegistration();

        auto *navigator = Navigator::instance();
        QTRY_COMPARE(navigator->currentRoute(), QStringLiteral("RegisterScreen"));
        QCOMPARE(navigator->stack().last().properties, (QVariantMap{{"email", "anna@mail.ru"}}));
        QVERIFY(m_login->busy());
        // pop returns true when a route was actually removed.
        QVERIFY(navigator->pop());
        QTRY_VERIFY(!m_login->busy());
        QVERIFY(m_login->errorText().isEmpty());
    }

    void navigatorClosedWaitsForTheRoute()
    {
        auto *navigator = Navigator::instance();
        navigator->clearAndShow(QStringLiteral("LoginScreen"));
        const quint64 top = navigator->push(QStringLiteral("RegisterScreen"));
        // An id that was never shown resolves at once instead of waiting forever.
        awaitTask(navigator->closed(top + 1000)); // never shown: at once

        // Shared with the waiting coroutine, which may outlive a failed check.
        const auto closed = std::make_shared<bool>(false);
        auto waitFor = [](quint64 id, std::shared_ptr<bool> done) -> QCoro::Task<> {
            co_await Navigator::instance()->closed(id);
            *done = true;
        };
        waitFor(top, closed);
        // Pushing and popping another screen over the register route must not count as closing it.
        navigator->push(QStringLiteral("ForgotPasswordScreen"));
        QVERIFY(navigator->pop());
        QTest::qWait(50);
        QVERIFY(!*closed);
        // replace swaps the top route, which is the register screen again after the pop, and that
        // closes it.
        navigator->replace(QStringLiteral("ForgotPasswordScreen"));
        QTRY_VERIFY(*closed);
    }

    void signInAtStartUp_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("accepted") << signedIn(R"({"id":4,"role":"parent"})") << true;
        QTest::newRow("refused: the program goes on signed out")
            << FakeAnswer::json(401, QJsonObject{{"message", "Неверный e-mail или пароль"}})
            << false;
    }

    void signInAtStartUp()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(bool, signedIn);
        m_backend->on("POST", loginPath, answer);
        QString error;
        // Parsed like argv with a padded e-mail value; the sent login shows it trimmed.
        const auto options
            = StartupOptions::parse({"tivola", "--sign-in", " parent@tivola.example "}, &error);
        QVERIFY2(options, qPrintable(error));
        awaitTask(options->signIn(QStringLiteral("secret")));

        QCOMPARE(ApiService::isLoggedIn(), signedIn);
        // The accepted user has the role "parent", so isParent follows the sign-in; on refusal
        // both checks stay false.
        QCOMPARE(AuthService::isParent(), signedIn);
        const QJsonObject sent = m_backend->requestsTo("POST", loginPath).value(0).jsonBody();
        QCOMPARE(sent.value("login").toString(), QStringLiteral("parent@tivola.example"));
        QCOMPARE(sent.value("password").toString(), QStringLiteral("secret"));
        // A blank --sign-in value makes parse fail.
        QVERIFY(!StartupOptions::parse({"tivola", "--sign-in", " "}, &error));
    }

    void keyboardAlone_data()
    {
        QTest::addColumn<int>("toPassword");
        QTest::addColumn<bool>("throughTheButton");
        // Return in the e-mail field moves focus to the password field, and Return there submits;
        // the other row uses Tab and then the sign-in button.
        QTest::newRow("Enter in both fields") << int(Qt::Key_Return) << false;
        QTest::newRow("Tab, then the button") << int(Qt::Key_Tab) << true;
    }

    void keyboardAlone()
    {
        QFETCH(int, toPassword);
        QFETCH(bool, throughTheButton);
        m_backend->on("POST", loginPath, signedIn(R"({"id":1,"role":"teen"})"));
        QQmlApplicationEngine engine;
        QQuickWindow *window = RootWindow::open(engine, QStringLiteral("LoginScreen"));
        QVERIFY(window);
        // QTRY because the window needs a few event-loop turns to give the e-mail field its
        // initial focus.
        QTRY_COMPARE(focusName(*window), QStringLiteral("loginEmailField"));

        type(window, QStringLiteral("anna@mail.ru"));
        QTest::keyClick(window, Qt::Key(toPassword));
        QCOMPARE(focusName(*window), QStringLiteral("loginPasswordField"));
        type(window, QStringLiteral("secret"));
        if (throughTheButton) {
            // The rest of the form, in reading order.
            QStringList order;
            // Five Tabs from the password field visit every remaining focusable item, recording
            // them in order.
            for (int i = 0; i < 5; ++i) {
                QTest::keyClick(window, Qt::Key_Tab);
                order.append(focusName(*window));
            }
            QCOMPARE(order,
                     (QStringList{"passwordVisibilityButton", "Забыли пароль?", "Войти",
                                  "Продолжить незавершённую регистрацию", "Зарегистрироваться"}));
            // From the last item, "register", two Shift+Tabs step back past "continue
            // registration" to the sign-in button.
            QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
            QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(focusName(*window), QStringLiteral("Войти"));
        }
        // Submits from the password field in the first row, or presses the focused sign-in button
        // in the second.
        QTest::keyClick(window, Qt::Key_Return);

        QTRY_COMPARE(Navigator::instance()->currentRoute(),
                     QStringLiteral("MascotOnboardingScreen"));
        const QJsonObject sent = m_backend->requestsTo("POST", loginPath).value(0).jsonBody();
        QCOMPARE(sent.value("login").toString(), QStringLiteral("anna@mail.ru"));
        QCOMPARE(sent.value("password").toString(), QStringLiteral("secret"));
    }

    // A wrong e-mail is said under the e-mail field, which takes the focus back from the
    // password field; the form's own error box stays for answers about the pair.
    void fieldErrorShowsAtItsField()
    {
        QQmlApplicationEngine engine;
        QQuickWindow *window = RootWindow::open(engine, QStringLiteral("LoginScreen"));
        QVERIFY(window);
        QTRY_COMPARE(focusName(*window), QStringLiteral("loginEmailField"));

        type(window, QStringLiteral("anna@gmail.com"));
        // Return moves on to the password field even though the e-mail is invalid; validation only
        // runs on submit.
        QTest::keyClick(window, Qt::Key_Return);
        type(window, QStringLiteral("secret"));
        // Submitting runs validation, which sends focus back to the e-mail field.
        QTest::keyClick(window, Qt::Key_Return);

        QTRY_COMPARE(focusName(*window), QStringLiteral("loginEmailField"));
        QQuickItem *email = window->activeFocusItem();
        QCOMPARE(email->property("errorText").toString(), EmailRule::domainMessage);
        const auto *errorLine = email->findChild<QQuickItem *>(QStringLiteral("fieldError"));
        QVERIFY(errorLine && errorLine->isVisible());
        // Under the field's box, not over the password field.
        QVERIFY(errorLine->y() >= email->property("background").value<QQuickItem *>()->height());
        const QQuickItem *box
            = QuickItems::itemNamed(window->contentItem(), QStringLiteral("loginErrorBox"));
        QVERIFY(box);
        QVERIFY(!box->isVisible());
        // A field error never reaches the server.
        QVERIFY(m_backend->requests().isEmpty());
    }
};

QTEST_MAIN(LoginTest)
#include "tst_login.moc"
