// Password reset with a mailed code, over HTTP against the real backend: the answers never tell
// whether an address has an account, the code is short-lived and counted, and a reset ends
// every session of the account.

#include "HttpClient.h"
#include "MailFile.h"
#include "TestBackend.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// Exercises the password reset routes end to end against a fresh TestBackend that QtTest's init
// builds before each test, with one parent account, and an HttpClient on the backend's port. The
// request and confirm helpers post the email, code and password fields. Tests read the mailed code
// from the files the backend leaves in its outbox directory, and inspect or alter the
// one_time_codes table directly. The cases cover a full reset, identical answers for unknown
// addresses, the thirty-minute window and five-try limit, malformed input that costs no try, and
// per-address throttling of requests.
const QString email = QStringLiteral("parent@mail.ru");
const QString oldPassword = QStringLiteral("Old-secret-1");
const QString newPassword = QStringLiteral("New-secret-2");

// Yields a well-formed six-digit code that is certain to differ from the given one, so the server
// counts it as a wrong try rather than a malformed one: "004217" parses to 4217, plus one gives
// "004218", and "999999" wraps through the modulo to "000000".
QString otherCode(const QString &code)
{
    return QStringLiteral("%1").arg((code.toInt() + 1) % 1000000, 6, 10, QLatin1Char('0'));
}

} // namespace

// QtTest calls init before and cleanup after each test function, so every test starts with empty
// tables, an empty outbox and its own parent account.
class PasswordResetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TestBackend>();
        // The id is kept so a test can open a session for this account directly, without logging
        // in over HTTP.
        m_userId = m_backend->addUser(email, Role::Parent, oldPassword);
        m_client = std::make_unique<HttpClient>(m_backend->port());
    }

    void cleanup()
    {
        // Teardown runs in the reverse of init's order, the client first and then the backend it
        // was built against.
        m_client.reset();
        m_backend.reset();
    }

    // The full reset must also revoke what the old password allowed: the session opened
    // beforehand, and logging in with the old password.
    void resetWithTheMailedCodeEndsEverySession()
    {
        const QString session = m_backend->openSession(m_userId);
        // The spaces and capitals must be trimmed and folded away, or the mail would not reach the
        // account stored in lower case.
        const HttpResult requested = request(QStringLiteral(" Parent@Mail.RU "));
        QCOMPARE(requested.status, 200);
        QCOMPARE(requested.message(),
                 QStringLiteral("Если аккаунт существует, код отправлен на почту."));
        // The subject and the code come from the file the backend wrote for this address.
        const MailFile mail = waitForMail(m_backend->outboxDirectory(), email);
        QCOMPARE(mail.subject(), QStringLiteral("Тивола: код для смены пароля"));

        // Surrounding spaces on the code are accepted as well.
        const HttpResult reset
            = confirm(email, QStringLiteral(" %1 ").arg(mail.code()), newPassword);
        QCOMPARE(reset.status, 200);
        QCOMPARE(reset.message(), QStringLiteral("Пароль изменён. Войдите с новым паролем."));
        // A bearer token issued before the reset is refused now.
        QCOMPARE(m_client->get(QStringLiteral("/api/auth/me"), HttpClient::bearer(session)).status,
                 401);
        QCOMPARE(m_client->login(email, oldPassword).status, 401);
        QCOMPARE(m_client->login(email, newPassword).status, 200);
        // Used once.
        QCOMPARE(confirm(email, mail.code(), oldPassword).message(),
                 QStringLiteral("Код устарел. Запросите новый код."));
    }

    // Neither the request route nor the confirm route may reveal that an address has no account,
    // through either its status or its body.
    void anUnknownAddressIsAnsweredAlike()
    {
        const QString unknown = QStringLiteral("nobody@mail.ru");
        const HttpResult known = request(email);
        const HttpResult stranger = request(unknown);
        QCOMPARE(stranger.status, known.status);
        QCOMPARE(stranger.body, known.body);
        // The same steps were taken for both, only the mail differs.
        const QStringList issued = m_backend->database().read(
            QStringLiteral("SELECT email FROM one_time_codes ORDER BY email"), {},
            [](QSqlQuery &codes) {
                QStringList emails;
                while (codes.next())
                    emails.append(codes.value(0).toString());
                return emails;
            });
        // Both addresses got a code row; ORDER BY email puts the unknown address first.
        QCOMPARE(issued, (QStringList{unknown, email}));
        QVERIFY(!waitForMail(m_backend->outboxDirectory(), email).code().isEmpty());
        // Exactly one mail exists, so the unknown address was sent nothing.
        QCOMPARE(readOutbox(m_backend->outboxDirectory()).size(), 1);

        // Any well-formed code will do here, since no mail was sent to this address.
        const HttpResult guessed = confirm(unknown, QStringLiteral("123456"), newPassword);
        const HttpResult wrong = confirm(
            email, otherCode(waitForMail(m_backend->outboxDirectory(), email).code()), newPassword);
        QCOMPARE(guessed.status, wrong.status);
        QCOMPARE(guessed.body, wrong.body);
    }

    // Each row gives the number of wrong tries made before the right code. Four wrong tries still
    // leave the fifth, correct one valid. After five wrong tries even the right code is refused. A
    // backdated code is refused with no wrong tries at all.
    void codesRunOutAfterThirtyMinutesAndFiveTries_data()
    {
        QTest::addColumn<int>("wrongTries");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("fifth try right")
            << 4 << false << 200 << QStringLiteral("Пароль изменён. Войдите с новым паролем.");
        QTest::newRow("sixth try")
            << 5 << false << 422
            << QStringLiteral("Слишком много неверных попыток. Запросите новый код.");
        QTest::newRow("expired") << 0 << true << 422
                                 << QStringLiteral("Код устарел. Запросите новый код.");
    }

    void codesRunOutAfterThirtyMinutesAndFiveTries()
    {
        QFETCH(int, wrongTries);
        QFETCH(bool, expired);
        QFETCH(int, status);
        QFETCH(QString, message);
        request(email);
        const QString code = waitForMail(m_backend->outboxDirectory(), email).code();
        // Read and let go at once: a query left open would hold the server's connection in a
        // read transaction that its next write could not leave.
        const QString expiresAt = m_backend->database().read(
            QStringLiteral("SELECT expires_at FROM one_time_codes"), {},
            [](QSqlQuery &row) { return row.next() ? row.value(0).toString() : QString(); });
        // The stored expiry must lie between 29 and 30 minutes ahead, allowing up to a minute
        // between issuing and checking. An empty or unparsable expires_at gives an invalid date,
        // and then secsTo returns 0 and the check fails.
        const qint64 secondsValid
            = QDateTime::currentDateTimeUtc().secsTo(QDateTime::fromString(expiresAt, Qt::ISODate));
        QVERIFY2(secondsValid > 29 * 60 && secondsValid <= 30 * 60,
                 qPrintable(QString::number(secondsValid)));
        // Pushing expires_at into the past forces expiry without waiting. The test made only one
        // request, so the table holds the single row this UPDATE touches.
        if (expired) {
            m_backend->database().run(
                QStringLiteral("UPDATE one_time_codes SET expires_at = '2000-01-01T00:00:00Z'"));
        }
        // Each wrong try is counted yet answered with the plain wrong-code message until the limit
        // is reached.
        for (int attempt = 0; attempt < wrongTries; ++attempt)
            QCOMPARE(confirm(email, otherCode(code), newPassword).message(),
                     QStringLiteral("Неверный код"));

        const HttpResult last = confirm(email, code, newPassword);
        QCOMPARE(last.status, status);
        QCOMPARE(last.message(), message);
    }

    // Each row is refused on its shape (a letter, five digits, or a password under six characters)
    // before the code is ever compared.
    void malformedConfirmationsSpendNoAttempt_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("letter") << QStringLiteral("12a456") << newPassword
                                << QStringLiteral("Введите 6-значный код из письма");
        QTest::newRow("five digits") << QStringLiteral("12345") << newPassword
                                     << QStringLiteral("Введите 6-значный код из письма");
        QTest::newRow("five-character password")
            << QStringLiteral("123456") << QStringLiteral("12345")
            << QStringLiteral("Пароль не менее 6 символов");
    }

    void malformedConfirmationsSpendNoAttempt()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, message);
        // The request creates the code row whose counter the test then reads.
        request(email);
        const HttpResult refused = confirm(email, code, password);
        QCOMPARE(refused.status, 422);
        QCOMPARE(refused.message(), message);
        QSqlQuery attempts = m_backend->database().run(
            QStringLiteral("SELECT failed_attempts FROM one_time_codes"));
        // The row must exist and still show zero failed attempts after the refusal.
        QVERIFY(attempts.next());
        QCOMPARE(attempts.value(0).toInt(), 0);
    }

    // The address used here has no account, so the limit applies to unknown addresses too. Five
    // requests pass, and the sixth is refused with a positive Retry-After header.
    void requestsAreLimitedPerAddress()
    {
        for (int round = 0; round < 5; ++round)
            QCOMPARE(request(QStringLiteral("someone@mail.ru")).status, 200);
        const HttpResult refused = request(QStringLiteral("someone@mail.ru"));
        QCOMPARE(refused.status, 429);
        QVERIFY(refused.header("retry-after").toInt() > 0);
        // Another address from the same client still gets through.
        QCOMPARE(request(email).status, 200);
    }

private:
    // Sends only the address; the response is the same whether or not an account exists.
    HttpResult request(const QString &address)
    {
        return m_client->post(QStringLiteral("/api/auth/password-reset/request"),
                              {{QStringLiteral("email"), address}});
    }

    HttpResult confirm(const QString &address, const QString &code, const QString &password)
    {
        return m_client->post(QStringLiteral("/api/auth/password-reset/confirm"),
                              {{QStringLiteral("email"), address},
                               {QStringLiteral("code"), code},
                               {QStringLiteral("password"), password}});
    }

    // Both pointers are rebuilt in init for every test and released in cleanup.
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<HttpClient> m_client;
    // Id of the parent account that init adds with the old password.
    qint64 m_userId = 0;
};

// Runs the tests under a core application, with no GUI.
QTEST_GUILESS_MAIN(PasswordResetTest)
#include "tst_password_reset.moc"
