// Sign-up with the mailed code and, for a teen under 18, the guardian's consent page, over HTTP
// against the real backend; the codes and links are read from its outbox as a person would.

#include "HttpClient.h"
#include "MailFile.h"
#include "TestBackend.h"

#include <QSqlQuery>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// Each address used here ends in .ru, because start refuses any other domain (see
// formsThatCannotBeKeptAreRefused). The teen and guardian addresses also have to differ.
const QString teenEmail = QStringLiteral("petya@mail.ru");
const QString guardianEmail = QStringLiteral("mama@yandex.ru");
const QString parentEmail = QStringLiteral("anna@mail.ru");
// Six characters or more, since start refuses a five-character password. It is shared by every
// form so that a second start with the same form counts as the same registration and resumes it.
const QString password = QStringLiteral("Secret-123");

// Builds a complete adult form with both consents set to true. It has no birth date and no
// guardian, and the adult test shows that start accepts it with needs_parent_code false.
QJsonObject parentForm()
{
    return {{QStringLiteral("email"), parentEmail},
            {QStringLiteral("password"), password},
            {QStringLiteral("role"), QStringLiteral("parent")},
            {QStringLiteral("display_name"), QStringLiteral("Анна Ивановна Петрова")},
            {QStringLiteral("pd_consent"), true},
            {QStringLiteral("terms_consent"), true},
            {QStringLiteral("force_restart"), false}};
}

// The default birth date is fourteen years before today, so the teen is under 18 and start asks
// for the guardian's consent. The boundary test passes dates around the eighteenth birthday
// instead. The date is sent as an ISO yyyy-MM-dd string.
QJsonObject teenForm(const QDate &birthDate = QDate::currentDate().addYears(-14))
{
    return {{QStringLiteral("email"), teenEmail},
            {QStringLiteral("password"), password},
            {QStringLiteral("role"), QStringLiteral("teen")},
            {QStringLiteral("display_name"), QStringLiteral("Петя")},
            {QStringLiteral("birth_date"), birthDate.toString(Qt::ISODate)},
            {QStringLiteral("guardian_email"), guardianEmail},
            {QStringLiteral("pd_consent"), true},
            {QStringLiteral("terms_consent"), true},
            {QStringLiteral("force_restart"), false}};
}

// Returns a copy of the form with one key changed. The body is taken by value, so the base form is
// left intact. An undefined value removes the key, so a test can drop a required field:
// with(teenForm(), "role", QJsonValue::Undefined) yields a teen form with no role at all.
QJsonObject with(QJsonObject body, const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        body.remove(key);
    else
        body.insert(key, value);
    return body;
}

// Produces a six-digit code that is never equal to the given one: add one, wrap at a million, and
// pad with zeros to six digits. For example, "004217" becomes "004218", and "999999" wraps to 0
// and is written "000000".
QString otherCode(const QString &code)
{
    return QStringLiteral("%1").arg((code.toInt() + 1) % 1000000, 6, 10, QLatin1Char('0'));
}

// Reads one string field from the JSON answer. A field that is missing or not a string comes back
// as an empty string, which the token checks rely on.
QString text(const HttpResult &result, const char *key)
{
    return result.json().value(QLatin1String(key)).toString();
}

} // namespace

// QtTest runs init before, and cleanup after, every test function and every data row. Each case
// therefore starts with a new backend whose tables, outbox and mail limits are empty.
class RegistrationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The backend is created first because the client is bound to its port.
        m_backend = std::make_unique<TestBackend>();
        m_client = std::make_unique<HttpClient>(m_backend->port());
    }

    void cleanup()
    {
        // The client is released before the backend, the reverse of creation, so it never outlives
        // the server it talks to.
        m_client.reset();
        m_backend.reset();
    }

    // Each row gives a raw request body, the expected HTTP status and the exact expected JSON
    // answer.
    void statusOfAPendingRegistration_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");

        // With no pending registration the whole answer is active:false, and no other field is
        // present.
        const QJsonObject none{{QStringLiteral("active"), false}};
        const QJsonObject noEmail{{QStringLiteral("message"), QStringLiteral("Укажите email")}};
        QTest::newRow("e-mail") << QByteArray(R"({"email":"new@mail.ru"})") << 200 << none;
        // The address matches the account added in the test body once it is trimmed and
        // lower-cased. The answer is still the same as for an unknown address, so status does not
        // tell whether an account exists.
        QTest::newRow("account already created")
            << QByteArray(R"({"email":" Teen@Mail.RU "})") << 200 << none;
        QTest::newRow("token") << QByteArray(R"({"pending_token":"abc"})") << 200 << none;
        QTest::newRow("neither") << QByteArray("{}") << 422 << noEmail;
        // Blank values are trimmed before the check, so they count as missing and give the same
        // 422 as an empty body.
        QTest::newRow("only blanks")
            << QByteArray(R"({"email":"  ","pending_token":" "})") << 422 << noEmail;
    }

    void statusOfAPendingRegistration()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        // Only the "account already created" row needs this user, but it is added for every row.
        m_backend->addUser(QStringLiteral("teen@mail.ru"), Role::Teen, QStringLiteral("Pass-1234"));

        // The body is posted as raw bytes, not as a JSON object, so the exact text of each row
        // reaches the server.
        const HttpResult result = m_client->send(
            QByteArrayLiteral("POST"), QStringLiteral("/api/auth/register-free/status"), body);
        QCOMPARE(result.status, status);
        QCOMPARE(result.json(), answer);
    }

    void adultConfirmsWithTheMailedCodeAndIsSignedIn()
    {
        // The first start for an address is never a resume. An adult needs no guardian code, and
        // the message names the address the code went to.
        const HttpResult started = call("start", parentForm());
        QCOMPARE(started.status, 200);
        QCOMPARE(started.json().value("resumed"), QJsonValue(false));
        QCOMPARE(started.json().value("needs_parent_code"), QJsonValue(false));
        QVERIFY(text(started, "message").contains(parentEmail));
        const QString token = text(started, "pending_token");
        QVERIFY(!token.isEmpty());

        // Takes the mail to this address from the backend's outbox directory, the way a person
        // would read it, and checks its subject, the name from the form and a six-character code.
        const MailFile mail = waitForMail(m_backend->outboxDirectory(), parentEmail);
        QCOMPARE(mail.subject(), QStringLiteral("Тивола: код подтверждения регистрации"));
        QVERIFY(mail.text().contains(QStringLiteral("Анна Ивановна Петрова")));
        const QString code = mail.code();
        QCOMPARE(code.size(), 6);

        // Another device knows only the e-mail, typed in another case.
        const HttpResult status
            = call("status", {{QStringLiteral("email"), QStringLiteral(" ANNA@mail.ru ")}});
        QCOMPARE(status.json(),
                 (QJsonObject{{"active", true},
                              {"pending_token", token},
                              {"needs_parent_code", false},
                              {"guardian_link_confirmed", false},
                              {"email", parentEmail},
                              {"display_name", QStringLiteral("Анна Ивановна Петрова")},
                              {"role", QStringLiteral("parent")},
                              {"guardian_email", QString()},
                              {"message", text(status, "message")}}));

        // A wrong code gives 422, and the right code still works on the next line, so one miss
        // does not void the registration.
        const HttpResult wrong = confirm(token, otherCode(code));
        QCOMPARE(wrong.status, 422);
        QCOMPARE(wrong.message(), QStringLiteral("Неверный код"));

        // Spaces around the code are trimmed before it is compared.
        const HttpResult confirmed = confirm(token, QStringLiteral(" %1 ").arg(code));
        QCOMPARE(confirmed.status, 200);
        const QJsonObject user = confirmed.json().value("user").toObject();
        QCOMPARE(user.value("email").toString(), parentEmail);
        QCOMPARE(user.value("role").toString(), QStringLiteral("parent"));
        QCOMPARE(user.value("display_name").toString(), QStringLiteral("Анна Ивановна Петрова"));
        // The token from confirm opens a session, and the account accepts the password given in
        // the form.
        QCOMPARE(
            m_client
                ->get(QStringLiteral("/api/auth/me"), HttpClient::bearer(text(confirmed, "token")))
                .status,
            200);
        QCOMPARE(m_client->login(parentEmail, password).status, 200);
        // Once confirmed, the pending registration is gone: status reports it inactive and a
        // second confirm finds nothing (404).
        QCOMPARE(call("status", {{QStringLiteral("pending_token"), token}}).json(),
                 QJsonObject({{"active", false}}));
        QCOMPARE(confirm(token, code).status, 404);
    }

    void teenUnder18WaitsForTheGuardiansConsent()
    {
        const HttpResult started = call("start", teenForm());
        QCOMPARE(started.status, 200);
        QCOMPARE(started.json().value("needs_parent_code"), QJsonValue(true));
        const QString token = text(started, "pending_token");
        // Start sends two mails: the code to the teen and a consent link to the guardian, and the
        // guardian's mail names the teen's address.
        const QString code = waitForMail(m_backend->outboxDirectory(), teenEmail).code();
        const MailFile consentMail = waitForMail(m_backend->outboxDirectory(), guardianEmail);
        QVERIFY(consentMail.text().contains(teenEmail));
        // Only the path of the link is kept, so requests go to the test backend's port whatever
        // host the mail names.
        const QString link = QUrl(consentMail.link()).path();
        QVERIFY2(link.startsWith(QStringLiteral("/consent/")), qPrintable(consentMail.link()));

        // Refused before the code is even looked at: the code stays good.
        const HttpResult early = confirm(token, code);
        QCOMPARE(early.status, 403);
        QCOMPARE(early.message(),
                 QStringLiteral("Дождитесь, пока законный представитель "
                                "подтвердит согласие по ссылке из письма"));

        // Opening the link, as a mail scanner would, consents to nothing.
        const HttpResult page = m_client->get(link);
        // The consent page is static HTML. Its content-security-policy starts with default-src
        // 'none', it sends no referrer and it contains no script.
        QCOMPARE(page.status, 200);
        QCOMPARE(page.header("content-type"), QByteArray("text/html; charset=utf-8"));
        QVERIFY(page.header("content-security-policy").startsWith("default-src 'none'"));
        QCOMPARE(page.header("referrer-policy"), QByteArray("no-referrer"));
        QVERIFY(!page.body.contains("<script"));
        // The page only offers a form that posts to the link plus "/confirm". The GET on the line
        // above therefore leaves guardian_link_confirmed false.
        QVERIFY(page.body.contains(
            QStringLiteral("<form method=\"post\" action=\"%1/confirm\">").arg(link).toUtf8()));
        QCOMPARE(statusOf(token).value("guardian_link_confirmed"), QJsonValue(false));

        // The POST carries no body: the link path alone identifies the registration.
        const HttpResult consented = m_client->send("POST", link + QStringLiteral("/confirm"));
        QCOMPARE(consented.status, 200);
        QVERIFY(consented.body.contains(QStringLiteral("Согласие подтверждено").toUtf8()));
        const QJsonObject status = statusOf(token);
        QCOMPARE(status.value("guardian_link_confirmed"), QJsonValue(true));
        QCOMPARE(status.value("guardian_email").toString(), guardianEmail);

        // The link is spent.
        QCOMPARE(m_client->send("POST", link + QStringLiteral("/confirm")).status, 404);
        QCOMPARE(m_client->get(link).status, 404);

        // The code that was refused with 403 before the consent is now accepted, so that refusal
        // did not spend it.
        QCOMPARE(confirm(token, code).status, 200);
        // The SELECT order sets the indices below: 0 is the birth date, 1 the guardian address, 2
        // the consent time and 3 the terms time. Both times must be set on the stored account.
        QSqlQuery stored = m_backend->database().run(
            QStringLiteral("SELECT birth_date, guardian_email, guardian_consent_at, "
                           "terms_accepted_at FROM users WHERE email = ?"),
            {teenEmail});
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toString(),
                 QDate::currentDate().addYears(-14).toString(Qt::ISODate));
        QCOMPARE(stored.value(1).toString(), guardianEmail);
        QVERIFY(!stored.value(2).isNull());
        QVERIFY(!stored.value(3).isNull());
    }

    // Born exactly eighteen years ago counts as an adult. One day later the person is still 17, so
    // a guardian is needed.
    void guardianIsNeededUntilTheEighteenthBirthday_data()
    {
        QTest::addColumn<QDate>("birthDate");
        QTest::addColumn<bool>("needsGuardian");
        const QDate eighteenYearsAgo = QDate::currentDate().addYears(-18);
        QTest::newRow("18 today") << eighteenYearsAgo << false;
        QTest::newRow("18 tomorrow") << eighteenYearsAgo.addDays(1) << true;
    }

    void guardianIsNeededUntilTheEighteenthBirthday()
    {
        QFETCH(QDate, birthDate);
        QFETCH(bool, needsGuardian);
        const HttpResult started = call("start", teenForm(birthDate));
        QCOMPARE(started.status, 200);
        QCOMPARE(started.json().value("needs_parent_code"), QJsonValue(needsGuardian));
        // For the adult row the guardian address from the teen form is not kept: status reports it
        // as an empty string.
        QCOMPARE(statusOf(text(started, "pending_token")).value("guardian_email").toString(),
                 needsGuardian ? guardianEmail : QString());
    }

    // Each row changes one field of an otherwise valid teen form and gives the exact 422 message
    // expected.
    void formsThatCannotBeKeptAreRefused_data()
    {
        QTest::addColumn<QJsonObject>("form");
        QTest::addColumn<QString>("message");
        const QString domain
            = QStringLiteral("Допускаются только адреса с доменом .ru (mail.ru, yandex.ru и др.)");
        // An undefined value makes with() remove the key, so the row sends the form without that
        // field.
        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("no role") << with(teenForm(), "role", none)
                                 << QStringLiteral("Выберите, кто вы: подросток или родитель");
        QTest::newRow("staff role") << with(teenForm(), "role", QStringLiteral("social_worker"))
                                    << QStringLiteral("Выберите, кто вы: подросток или родитель");
        QTest::newRow("blank name") << with(teenForm(), "display_name", QStringLiteral("  "))
                                    << QStringLiteral("Укажите имя");
        // A line break in the name is refused.
        QTest::newRow("name over two lines")
            << with(teenForm(), "display_name", QStringLiteral("Петя\nДобавлено службой"))
            << QStringLiteral("Имя содержит недопустимые символы");
        // 121 characters, one over the 120-character limit.
        QTest::newRow("name too long")
            << with(teenForm(), "display_name", QString(121, QLatin1Char('a')))
            << QStringLiteral("Имя не длиннее 120 символов");
        QTest::newRow("other domain")
            << with(teenForm(), "email", QStringLiteral("petya@gmail.com")) << domain;
        // A CR LF sequence inside the address is refused as malformed, not as a wrong domain.
        QTest::newRow("header in the address")
            << with(teenForm(), "email", QStringLiteral("a@mail.ru\r\nBcc: x@mail.ru"))
            << QStringLiteral("Некорректный email");
        // 250 letters plus "@mail.ru" makes 258 characters, which is refused for length.
        QTest::newRow("e-mail too long")
            << with(teenForm(), "email", QString(250, QLatin1Char('a')) + "@mail.ru")
            << QStringLiteral("Слишком длинный e-mail");
        QTest::newRow("five-character password")
            << with(teenForm(), "password", QStringLiteral("12345"))
            << QStringLiteral("Пароль не менее 6 символов");
        QTest::newRow("teen without birth date")
            << with(teenForm(), "birth_date", none) << QStringLiteral("Укажите дату рождения");
        // 30 February is not a real date, so it is refused even though its format is valid ISO.
        QTest::newRow("impossible date")
            << with(teenForm(), "birth_date", QStringLiteral("2012-02-30"))
            << QStringLiteral("Некорректная дата рождения");
        // A birth date after today gets the same message as an impossible date.
        QTest::newRow("born tomorrow") << teenForm(QDate::currentDate().addDays(1))
                                       << QStringLiteral("Некорректная дата рождения");
        QTest::newRow("no personal-data consent")
            << with(teenForm(), "pd_consent", false)
            << QStringLiteral("Необходимо согласие на обработку персональных данных");
        // The consent has to be JSON true: the string "true" is refused.
        QTest::newRow("terms as a text")
            << with(teenForm(), "terms_consent", QStringLiteral("true"))
            << QStringLiteral("Необходимо принять Пользовательское соглашение");
        QTest::newRow("no guardian") << with(teenForm(), "guardian_email", none)
                                     << QStringLiteral("Укажите email законного представителя");
        QTest::newRow("guardian outside .ru")
            << with(teenForm(), "guardian_email", QStringLiteral("mama@gmail.com"))
            << QStringLiteral("Email представителя: ") + domain;
        // The teen's own address in upper case is still refused, so the comparison ignores case.
        QTest::newRow("own address as guardian")
            << with(teenForm(), "guardian_email", teenEmail.toUpper())
            << QStringLiteral("Email представителя должен отличаться от вашего");
    }

    void formsThatCannotBeKeptAreRefused()
    {
        QFETCH(QJsonObject, form);
        QFETCH(QString, message);
        const HttpResult refused = call("start", form);
        QCOMPARE(refused.status, 422);
        QCOMPARE(refused.message(), message);
        // A refused form leaves no pending registration and no mail behind, so validation runs
        // before anything is stored or sent.
        QCOMPARE(rows("pending_registrations"), 0);
        QCOMPARE(rows("mail_outbox"), 0);
    }

    void anAddressWithAnAccountCannotRegister()
    {
        // The account is seeded directly, and the form below gives the same address in different
        // case, so the lookup ignores case. No code is mailed to it.
        m_backend->addUser(parentEmail, Role::Parent, password);
        const HttpResult refused = call("start", with(parentForm(), "email", "Anna@Mail.ru"));
        QCOMPARE(refused.status, 422);
        QCOMPARE(
            refused.message(),
            QStringLiteral("Этот email уже зарегистрирован. Войдите или восстановите пароль."));
        QCOMPARE(rows("mail_outbox"), 0);
    }

    void startingAgainResumesOnlyWithTheSamePassword()
    {
        const HttpResult first = call("start", parentForm());
        const QString token = text(first, "pending_token");

        // The same form with the same password resumes: the token is the same, the name is given
        // back and no second mail is sent.
        const HttpResult resumed = call("start", parentForm());
        QCOMPARE(resumed.status, 200);
        QCOMPARE(resumed.json().value("resumed"), QJsonValue(true));
        QCOMPARE(text(resumed, "pending_token"), token);
        QCOMPARE(text(resumed, "display_name"), QStringLiteral("Анна Ивановна Петрова"));
        QCOMPARE(rows("mail_outbox"), 1); // the first code still holds

        // Whoever proves the address next must get the account with their own password.
        const HttpResult replaced = call("start", with(parentForm(), "password", "Another-456"));
        QCOMPARE(replaced.json().value("resumed"), QJsonValue(false));
        QVERIFY(text(replaced, "pending_token") != token);
        QCOMPARE(statusOf(token), QJsonObject({{"active", false}}));
        // The new code arrives in the second mail to the address, and confirming it creates the
        // account with the later password.
        const QString code = waitForMail(m_backend->outboxDirectory(), parentEmail, 2).code();
        QCOMPARE(confirm(text(replaced, "pending_token"), code).status, 200);
        QCOMPARE(m_client->login(parentEmail, QStringLiteral("Another-456")).status, 200);
    }

    void resendReplacesTheCodeAndTheLink()
    {
        const QString token = text(call("start", teenForm()), "pending_token");
        const QString firstCode = waitForMail(m_backend->outboxDirectory(), teenEmail).code();
        const QString firstLink
            = QUrl(waitForMail(m_backend->outboxDirectory(), guardianEmail).link()).path();

        // While the guardian has not consented, resend mails both a new code and a new consent
        // link.
        const HttpResult resent = call("resend", {{QStringLiteral("pending_token"), token}});
        QCOMPARE(resent.status, 200);
        QCOMPARE(resent.message(), QStringLiteral("Код и ссылка отправлены повторно"));
        QVERIFY(!waitForMail(m_backend->outboxDirectory(), teenEmail, 2).code().isEmpty());
        const QString secondLink
            = QUrl(waitForMail(m_backend->outboxDirectory(), guardianEmail, 2).link()).path();
        // The new link replaces the old one, so the first link now answers 404.
        QCOMPARE(m_client->get(firstLink).status, 404);
        QCOMPARE(m_client->send("POST", secondLink + QStringLiteral("/confirm")).status, 200);

        // Consent given: only the code goes again.
        QCOMPARE(call("resend", {{QStringLiteral("pending_token"), token}}).message(),
                 QStringLiteral("Код отправлен повторно"));
        const QString thirdCode = waitForMail(m_backend->outboxDirectory(), teenEmail, 3).code();
        // Five mails in all: start sent two, the first resend two and the second resend one.
        QCOMPARE(rows("mail_outbox"), 5);
        // A fresh code can match the old one by chance, so the old code is checked for refusal
        // only when the two differ.
        if (firstCode != thirdCode)
            QCOMPARE(confirm(token, firstCode).message(), QStringLiteral("Неверный код"));
        QCOMPARE(confirm(token, thirdCode).status, 200);
        // After confirm there is nothing left to resend, so resend answers 404.
        QCOMPARE(call("resend", {{QStringLiteral("pending_token"), token}}).status, 404);
    }

    void mailRequestsAreLimitedPerAddress()
    {
        const QString token = text(call("start", parentForm()), "pending_token");
        const QJsonObject resend{{QStringLiteral("pending_token"), token}};
        // Start sent the first mail, and this loop sends mails two to five as resends.
        for (int request = 2; request <= 5; ++request)
            QCOMPARE(call("resend", resend).status, 200);
        // The sixth mail request is refused with 429 and sends nothing, as the unchanged count of
        // five shows.
        const HttpResult refused = call("resend", resend);
        QCOMPARE(refused.status, 429);
        // Retry-After is a number of seconds, expected just under 3600. The same number appears in
        // the message.
        const int wait = refused.header("retry-after").toInt();
        QVERIFY2(wait > 3500 && wait <= 3600, refused.header("retry-after"));
        QCOMPARE(refused.message(),
                 QStringLiteral("Слишком много запросов писем. Попробуйте через %1 с.").arg(wait));
        QCOMPARE(rows("mail_outbox"), 5);
    }

    void cancelForgetsTheRegistration()
    {
        const QString token = text(call("start", parentForm()), "pending_token");
        const QString code = waitForMail(m_backend->outboxDirectory(), parentEmail).code();

        // Cancel takes the address and the token together.
        const HttpResult cancelled = call(
            "cancel",
            {{QStringLiteral("email"), parentEmail}, {QStringLiteral("pending_token"), token}});
        QCOMPARE(cancelled.status, 200);
        QCOMPARE(cancelled.message(), QStringLiteral("Регистрация отменена"));
        QCOMPARE(statusOf(token), QJsonObject({{"active", false}}));
        const HttpResult late = confirm(token, code);
        QCOMPARE(late.status, 404);
        QCOMPARE(
            late.message(),
            QStringLiteral("Регистрация не найдена или устарела. Начните регистрацию заново."));
        // Cancelling also deletes the registration's one-time code.
        QCOMPARE(rows("one_time_codes"), 0);

        // Cancelling what is already gone lets the client forget it too.
        QCOMPARE(call("cancel", {{QStringLiteral("pending_token"), token}}).status, 200);
        // A request with neither an address nor a token is refused with 422.
        QCOMPARE(call("cancel", {}).status, 422);
        // The address is free for a new start.
        QCOMPARE(call("start", parentForm()).json().value("resumed"), QJsonValue(false));
    }

    void theConsentPageShowsNamesAsText()
    {
        // The name holds HTML markup, quotes and an ampersand.
        call("start", with(teenForm(), "display_name", QStringLiteral("<b>\"Ли & Ко\"</b>")));
        const QString link
            = QUrl(waitForMail(m_backend->outboxDirectory(), guardianEmail).link()).path();
        const HttpResult page = m_client->get(link);
        QCOMPARE(page.status, 200);
        // The consent page shows the name with <, >, " and & escaped as entities, and no raw tag
        // reaches the page.
        QVERIFY(page.body.contains(
            QStringLiteral("&lt;b&gt;&quot;Ли &amp; Ко&quot;&lt;/b&gt;").toUtf8()));
        QVERIFY(!page.body.contains("<b>"));
    }

private:
    // Posts a JSON body to one of the register-free endpoints: start, status, confirm, resend or
    // cancel.
    HttpResult call(const char *endpoint, const QJsonObject &body)
    {
        return m_client->post(QStringLiteral("/api/auth/register-free/") + QLatin1String(endpoint),
                              body);
    }

    // The mailed code goes in teen_code whatever the role: the adult test confirms its account
    // this way too.
    HttpResult confirm(const QString &token, const QString &code)
    {
        return call(
            "confirm",
            {{QStringLiteral("pending_token"), token}, {QStringLiteral("teen_code"), code}});
    }

    QJsonObject statusOf(const QString &token)
    {
        return call("status", {{QStringLiteral("pending_token"), token}}).json();
    }

    // Counts the rows of a table, or returns -1 when the query gives no row. The table name is
    // concatenated into the SQL, so only the fixed names written in these tests are passed.
    int rows(const QString &table)
    {
        QSqlQuery count
            = m_backend->database().run(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        return count.next() ? count.value(0).toInt() : -1;
    }

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<HttpClient> m_client;
};

QTEST_GUILESS_MAIN(RegistrationTest)
#include "tst_registration.moc"
