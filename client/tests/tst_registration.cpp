// Registration, password reset and the legal texts, screen by screen against a scripted server.

#include "BackendFixture.h"
#include "TestWarnings.h"
#include "app/Navigator.h"
#include "screens/auth/ForgotPasswordScreenModel.h"
#include "screens/auth/RegisterScreenModel.h"
#include "screens/legal/LegalDocumentScreenModel.h"
#include "screens/legal/LegalDocumentsScreenModel.h"
#include "services/ApiService.h"
#include "services/RegistrationSession.h"
#include "storage/AppSettings.h"
#include "storage/CredentialStore.h"
#include "utils/AwaitTask.h"
#include "utils/BirthDate.h"
#include "utils/Clock.h"
#include "utils/EmailRule.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

// Registers FakeAnswer as a metatype so it can be a data column in
// storedRegistrationOnOpening_data.
Q_DECLARE_METATYPE(FakeAnswer)

namespace {

// The scripted backend matches on these full paths for the registration and password-reset steps.
const QString startPath = QStringLiteral("/api/auth/register-free/start");
const QString statusPath = QStringLiteral("/api/auth/register-free/status");
const QString confirmPath = QStringLiteral("/api/auth/register-free/confirm");
const QString cancelPath = QStringLiteral("/api/auth/register-free/cancel");
const QString resetRequestPath = QStringLiteral("/api/auth/password-reset/request");
const QString resetConfirmPath = QStringLiteral("/api/auth/password-reset/confirm");

// Clock::setSource returns noon on this day in every test, so age rules and picker starts are
// measured from it rather than from the real date.
const QDate today(2026, 12, 15);

// Fills every field a teen needs to pass validation, so each accountFormChecks row breaks exactly
// one. The birth date makes the teen fourteen on the fixed day, which requires a guardian e-mail.
void fillTeenForm(RegisterScreenModel &model)
{
    model.setProperty("firstName", QStringLiteral("Аня"));
    model.setProperty("email", QStringLiteral("anna@mail.ru"));
    model.setProperty("password", QStringLiteral("secret1"));
    model.setProperty("passwordRepeat", QStringLiteral("secret1"));
    model.setBirthDate(QDate(2012, 3, 4));
    model.setProperty("guardianEmail", QStringLiteral("mama@mail.ru"));
    model.setProperty("termsAccepted", true);
    model.setProperty("pdConsent", true);
}

// A start or status reply carrying the pending token pt-1, whether a parent code is needed, and
// whether the guardian's link was confirmed.
QJsonObject pendingAnswer(bool needsGuardian, bool confirmed = false)
{
    return {{"pending_token", "pt-1"},
            {"needs_parent_code", needsGuardian},
            {"guardian_link_confirmed", confirmed},
            {"message", "Код отправлен на почту"}};
}

} // namespace

class RegistrationTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> m_installation;
    // Points into the fixture; valid only between init and cleanup.
    FakeBackend *m_backend = nullptr;

    // Resets the stack to the login screen and then pushes the route, so the model has a route id
    // with a screen beneath it to return to.
    template<typename Model>
    std::unique_ptr<Model> openScreen(const QString &route, const QVariantMap &properties = {})
    {
        auto model = std::make_unique<Model>();
        Navigator::instance()->clearAndShow(QStringLiteral("LoginScreen"));
        model->setRouteId(Navigator::instance()->push(route, properties));
        return model;
    }

private Q_SLOTS:
    void init()
    {
        TestWarnings::failOnAny();
        m_installation = std::make_unique<BackendFixture>();
        m_backend = &m_installation->backend();
        Clock::setSource([] { return QDateTime(today, QTime(12, 0)); });
    }

    void cleanup()
    {
        TestWarnings::failOnAny();
        // Clears the fixed clock so later tests or code see the real time again.
        Clock::setSource({});
        m_installation.reset();
    }

    void birthDateRules_data()
    {
        QTest::addColumn<QDate>("birthDate");
        QTest::addColumn<bool>("needsGuardian");

        // Born exactly 18 years before the fixed day counts as adult, while one day later still
        // needs a guardian. A leap-day birth is adult too, because its birthday in that year
        // already passed.
        QTest::newRow("18 today") << QDate(2008, 12, 15) << false;
        QTest::newRow("18 tomorrow") << QDate(2008, 12, 16) << true;
        QTest::newRow("born on 29 February") << QDate(2008, 2, 29) << false;
        QTest::newRow("twelve") << QDate(2014, 1, 1) << true;
    }

    void birthDateRules()
    {
        QFETCH(QDate, birthDate);
        QFETCH(bool, needsGuardian);
        QCOMPARE(BirthDate::teenNeedsParentVerification(birthDate, today), needsGuardian);
        // A year below 1000 is padded to four digits in the API form.
        QCOMPARE(BirthDate::birthDateToApi(QDate(987, 3, 4)), QStringLiteral("0987-03-04"));
        // pickerStart goes 14 years back; from a leap day that step lands on a year without one,
        // so it falls to the 28th.
        QCOMPARE(BirthDate::pickerStart(today), QDate(2012, 12, 15));
        QCOMPARE(BirthDate::pickerStart(QDate(2024, 2, 29)), QDate(2010, 2, 28));
    }

    void accountFormChecks_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("error");

        // Each row names the role, the single field to spoil, its bad value and the exact message
        // expected.
        QTest::newRow("blank name") << "teen"
                                    << "firstName" << QVariant(" ") << "Укажите имя";
        QTest::newRow("parent without patronymic")
            << "parent"
            << "patronymic" << QVariant("") << "Укажите отчество";
        QTest::newRow("foreign e-mail")
            << "teen"
            << "email" << QVariant("anna@gmail.com") << EmailRule::domainMessage;
        QTest::newRow("five characters, repeat matching")
            << "teen"
            << "password" << QVariant("12345") << "Пароль не менее 6 символов";
        QTest::newRow("repeat differs")
            << "teen"
            << "passwordRepeat" << QVariant("secret2") << "Пароли не совпадают";
        QTest::newRow("no consent") << "teen"
                                    << "pdConsent" << QVariant(false)
                                    << "Необходимо согласие на обработку персональных данных";
        QTest::newRow("guardian e-mail") << "teen"
                                         << "guardianEmail" << QVariant("mama@gmail.com")
                                         << "Email представителя: " + EmailRule::domainMessage;
    }

    void accountFormChecks()
    {
        QFETCH(QString, role);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QFETCH(QString, error);
        auto model = openScreen<RegisterScreenModel>(QStringLiteral("RegisterScreen"));
        fillTeenForm(*model);
        model->setRole(role);
        // A patronymic and surname are always filled, so a parent row fails only on the field it
        // blanks.
        model->setProperty("patronymic", QStringLiteral("Петровна"));
        model->setProperty("surname", QStringLiteral("Иванова"));
        if (property == "password")
            model->setProperty("passwordRepeat", value);
        model->setProperty(qPrintable(property), value);
        // The message from the pure check must match what runStartRegistration shows, with the
        // form still on step 0 and no request sent.
        QCOMPARE(model->validateAccountForm(), error);

        awaitTask(model->runStartRegistration());
        QCOMPARE(model->errorText(), error);
        QCOMPARE(model->step(), 0);
        QVERIFY(m_backend->requests().isEmpty());
    }

    void startSendsTheFormAndRemembersIt()
    {
        m_backend->on("POST", startPath, FakeAnswer::json(200, pendingAnswer(true)));
        auto model = openScreen<RegisterScreenModel>(QStringLiteral("RegisterScreen"));
        fillTeenForm(*model);
        // Surrounding spaces in the e-mail must be trimmed before it is sent and stored.
        model->setProperty("email", QStringLiteral(" anna@mail.ru "));
        awaitTask(model->runStartRegistration());

        QCOMPARE(model->errorText(), QString());
        // A successful start moves to step 2; cancelReturnsToTheStart shows the same step with
        // needs_parent_code false.
        QCOMPARE(model->step(), 2);
        QVERIFY(model->needsGuardian());
        QCOMPARE(model->infoMessage(), QStringLiteral("Код отправлен на почту"));
        const QJsonObject sent = m_backend->requestsTo("POST", startPath).value(0).jsonBody();
        QCOMPARE(sent.value("birth_date").toString(), QStringLiteral("2012-03-04"));
        QCOMPARE(sent.value("guardian_email").toString(), QStringLiteral("mama@mail.ru"));
        QCOMPARE(sent.value("display_name").toString(), QStringLiteral("Аня"));

        // Details in the settings file, the token only in the credential store.
        QVERIFY(!AppSettings::text("pending_registration").contains("pt-1"));
        // load returns the session rebuilt from both stores, so the token must appear here even
        // though the settings text lacks it.
        const auto stored = awaitTask(RegistrationSession::load());
        QVERIFY(stored);
        QCOMPARE(stored->pendingToken, QStringLiteral("pt-1"));
        QCOMPARE(stored->email, QStringLiteral("anna@mail.ru"));
        QCOMPARE(stored->guardianEmail, QStringLiteral("mama@mail.ru"));
    }

    // The name went to the server whole; a resumed parent's words go back to their fields, and
    // a patronymic the name does not give stays as typed.
    void resumedStartSplitsTheParentsName_data()
    {
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QStringList>("parts");

        // The first word fills the name and the second the patronymic, and the rest join as the
        // surname. With two words, the first and the last fill name and surname.
        QTest::newRow("four words") << "Анна Петровна Иванова Смирнова"
                                    << QStringList{"Анна", "Петровна", "Иванова Смирнова"};
        QTest::newRow("two words") << "Анна Иванова" << QStringList{"Анна", "Как было", "Иванова"};
    }

    void resumedStartSplitsTheParentsName()
    {
        QFETCH(QString, displayName);
        QFETCH(QStringList, parts);
        QJsonObject answer = pendingAnswer(false);
        answer.insert("resumed", true);
        answer.insert("display_name", displayName);
        answer.insert("role", "parent");
        answer.insert("email", "anna@mail.ru");
        m_backend->on("POST", startPath, FakeAnswer::json(200, answer));
        auto model = openScreen<RegisterScreenModel>(QStringLiteral("RegisterScreen"));
        fillTeenForm(*model);
        model->setRole(QStringLiteral("parent"));
        model->setProperty("patronymic", QStringLiteral("Как было"));
        model->setProperty("surname", QStringLiteral("Старая"));
        awaitTask(model->runStartRegistration());

        QCOMPARE(model->step(), 2);
        QCOMPARE(m_backend->requests().size(), 1); // the answer itself carries the status
        const QStringList fields{model->property("firstName").toString(),
                                 model->property("patronymic").toString(),
                                 model->property("surname").toString()};
        QCOMPARE(fields, parts);
    }

    void codeChecksBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("error");

        QTest::newRow("five digits") << "12345" << true << "Введите 6-значный код из вашей почты";
        QTest::newRow("guardian has not confirmed")
            << "123456" << false
            << "Дождитесь, пока законный представитель подтвердит согласие по ссылке из письма";
    }

    // The code length is checked first; a six-digit code passes that but still waits on the
    // guardian's confirmation when one is needed.
    void codeChecksBeforeAnyRequest()
    {
        QFETCH(QString, code);
        QFETCH(bool, confirmed);
        QFETCH(QString, error);
        m_backend->on("POST", startPath, FakeAnswer::json(200, pendingAnswer(true)));
        auto model = openScreen<RegisterScreenModel>(QStringLiteral("RegisterScreen"));
        fillTeenForm(*model);
        awaitTask(model->runStartRegistration());
        // For the five-digit row the guardian is confirmed through a poll first, so only the
        // length rule can fire.
        if (confirmed) {
            m_backend->on("POST", statusPath, FakeAnswer::json(200, pendingAnswer(true, true)));
            awaitTask(model->pollGuardian());
            QVERIFY(model->guardianConfirmed());
        }
        // Drops the start and poll requests, so the check below sees only what the confirm attempt
        // sent.
        m_backend->clearRequests();
        model->setProperty("code", code);
        awaitTask(model->runConfirmRegistration());
        QCOMPARE(model->errorText(), error);
        QVERIFY(m_backend->requestsTo("POST", confirmPath).isEmpty());
    }

    void pollingNoticesTheGuardiansConsent()
    {
        m_backend->on("POST", startPath, FakeAnswer::json(200, pendingAnswer(true)));
        m_backend->on("POST", statusPath, FakeAnswer::json(200, pendingAnswer(true, false)));
        auto model = openScreen<RegisterScreenModel>(QStringLiteral("RegisterScreen"));
        fillTeenForm(*model);
        awaitTask(model->runStartRegistration());

        awaitTask(model->pollGuardian());
        QVERIFY(!model->guardianConfirmed());
        // The script is swapped after the manual poll, so only the model's own timer can see the
        // confirmation; 8000 ms leaves margin past one tick.
        m_backend->on("POST", statusPath, FakeAnswer::json(200, pendingAnswer(true, true)));
        // The timer's own tick, every five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(model->guardianConfirmed(), 8000);
        // The info message stays as the start reply set it.
        QCOMPARE(model->infoMessage(), QStringLiteral("Код отправлен на почту"));
        const QJsonObject asked = m_backend->requestsTo("POST", statusPath).last().jsonBody();
        QCOMPARE(asked.value("pending_token").toString(), QStringLiteral("pt-1"));
    }

    void storedRegistrationOnOpening_data()
    {
        QTest::addColumn<FakeAnswer>("status");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("kept");

        // An inactive session is forgotten, a failing server keeps it for a later try, and an
        // active one resumes at the code step.
        QTest::newRow("no longer active: forgotten")
            << FakeAnswer::json(200, QJsonObject{{"active", false}}) << 0 << false;
        QTest::newRow("server failing: kept for later")
            << FakeAnswer::json(503, QJsonObject{{"message", "Сервер перегружен"}}) << 0 << true;
        QJsonObject active = pendingAnswer(false);
        active.insert("active", true);
        active.insert("email", "anna@mail.ru");
        QTest::newRow("active: its code step") << FakeAnswer::json(200, active) << 2 << true;
    }

    void storedRegistrationOnOpening()
    {
        QFETCH(FakeAnswer, status);
        QFETCH(int, step);
        QFETCH(bool, kept);
        // The saved session stands in for one left by an earlier run, with no form filled.
        PendingRegistration pending;
        pending.pendingToken = QStringLiteral("pt-1");
        pending.email = QStringLiteral("anna@mail.ru");
        pending.role = QStringLiteral("teen");
        awaitTask(RegistrationSession::save(pending));
        m_backend->on("POST", statusPath, status);

        auto model = openScreen<RegisterScreenModel>(QStringLiteral("RegisterScreen"));
        awaitTask(model->runTryResumePending(QString()));
        QCOMPARE(model->step(), step);
        // The stored session must survive a server failure and be removed only when the server
        // says it is no longer active.
        QCOMPARE(awaitTask(RegistrationSession::load()).has_value(), kept);
        const QJsonObject asked = m_backend->requestsTo("POST", statusPath).value(0).jsonBody();
        QCOMPARE(asked.value("pending_token").toString(), QStringLiteral("pt-1"));
    }

    void cancelReturnsToTheStart()
    {
        m_backend->on("POST", startPath, FakeAnswer::json(200, pendingAnswer(false)));
        m_backend->on("POST", cancelPath,
                      FakeAnswer::json(200, QJsonObject{{"message", "Регистрация отменена"}}));
        auto model = openScreen<RegisterScreenModel>(QStringLiteral("RegisterScreen"));
        fillTeenForm(*model);
        awaitTask(model->runStartRegistration());
        QCOMPARE(model->step(), 2);

        QSignalSpy dialogs(Navigator::instance(), &Navigator::dialogRequested);
        // The cancel task is started but not awaited, because it waits on a confirmation dialog
        // answered below.
        auto cancelling = model->runCancelRegistration();
        QTRY_COMPARE(dialogs.size(), 1);
        // Argument 2 of dialogRequested is the properties map and argument 0 the dialog id.
        QCOMPARE(dialogs.at(0).at(2).toMap().value("confirmText").toString(),
                 QStringLiteral("Отменить регистрацию"));
        Navigator::instance()->answerDialog(dialogs.at(0).at(0).toULongLong(), true);
        awaitTask(std::move(cancelling));

        QCOMPARE(model->step(), 0);
        QCOMPARE(model->infoMessage(), QStringLiteral("Регистрация отменена"));
        // Cancelling removes both halves of the stored session: the details from settings and the
        // token from the credential store.
        QVERIFY(!AppSettings::contains("pending_registration"));
        QVERIFY(!awaitTask(ApiService::credentialStore().read("pending_registration_token")));
    }

    void resetPasswordSteps()
    {
        auto reset = openScreen<ForgotPasswordScreenModel>(QStringLiteral("ForgotPasswordScreen"));
        reset->setProperty("email", QStringLiteral(" Anna@Mail.RU "));
        // Jumps to the code step with no request, for a code already received.
        reset->useCodeInHand();
        QCOMPARE(reset->step(), 1);
        QVERIFY(m_backend->requests().isEmpty());

        // A letter in the code and a five-digit code both give the same code message and keep step
        // 1.
        for (const QString &code : {QStringLiteral("12a456"), QStringLiteral("12345")}) {
            reset->setProperty("code", code);
            reset->goToPasswordStep();
            QCOMPARE(reset->errorText(), ForgotPasswordScreenModel::codeProblem);
            QCOMPARE(reset->step(), 1);
        }
        reset->setProperty("code", QStringLiteral("123456"));
        reset->goToPasswordStep();
        QCOMPARE(reset->step(), 2);

        reset->setProperty("password", QStringLiteral("12345"));
        reset->setProperty("passwordRepeat", QStringLiteral("other"));
        // The length rule fires before the mismatch, even though the repeat differs too.
        awaitTask(reset->runResetPassword());
        QCOMPARE(reset->errorText(), QStringLiteral("Пароль не менее 6 символов"));
        // Going back clears the password but keeps the code, so the second goToPasswordStep below
        // passes.
        reset->backToCode();
        QCOMPARE(reset->property("password").toString(), QString());
        QCOMPARE(reset->property("code").toString(), QStringLiteral("123456"));
        reset->goToPasswordStep();

        m_backend->on("POST", resetConfirmPath, FakeAnswer::json(200, QJsonObject{}));
        reset->setProperty("password", QStringLiteral("secret1"));
        reset->setProperty("passwordRepeat", QStringLiteral("secret1"));
        awaitTask(reset->runResetPassword());
        auto *navigator = Navigator::instance();
        // Success resets the stack to the login screen alone and hands it the e-mail trimmed and
        // lower-cased; the request body carries the same form.
        QCOMPARE(navigator->currentRoute(), QStringLiteral("LoginScreen"));
        QCOMPARE(navigator->depth(), 1);
        QCOMPARE(navigator->stack().last().properties.value("email").toString(),
                 QStringLiteral("anna@mail.ru"));
        const QJsonObject sent
            = m_backend->requestsTo("POST", resetConfirmPath).value(0).jsonBody();
        QCOMPARE(sent.value("email").toString(), QStringLiteral("anna@mail.ru"));
        QCOMPARE(sent.value("code").toString(), QStringLiteral("123456"));
    }

    void resetRequestMovesOnWhateverTheAddress()
    {
        m_backend->on("POST", resetRequestPath, FakeAnswer::json(200, QJsonObject{}));
        auto reset = openScreen<ForgotPasswordScreenModel>(QStringLiteral("ForgotPasswordScreen"));
        reset->setProperty("email", QStringLiteral("anna@mail.ru"));
        // The code step and the neutral message follow any successful reply, so the answer does
        // not reveal whether the account exists.
        awaitTask(reset->runRequestCode());
        QCOMPARE(reset->step(), 1);
        QCOMPARE(reset->infoText(),
                 QStringLiteral("Если аккаунт существует, код отправлен на почту."));
    }

    void legalHeaderIsStripped_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("shown");

        // The heading, the product line, the effective-date line and the blank lines around them
        // are removed up to the first numbered section.
        QTest::newRow("heading, product, date")
            << "ПОЛЬЗОВАТЕЛЬСКОЕ СОГЛАШЕНИЕ\n\nПриложение «Тивола»\nДата вступления в силу: "
               "1 января 2026 г.\n\n1. Общие положения\nТекст."
            << "1. Общие положения\nТекст.";
        // Without such a header only the leading blank lines are dropped.
        QTest::newRow("ordinary first line") << "\n\nОбычный текст\nДальше."
                                             << "Обычный текст\nДальше.";
    }

    void legalHeaderIsStripped()
    {
        QFETCH(QString, content);
        QFETCH(QString, shown);
        QCOMPARE(LegalDocumentScreenModel::stripEmbeddedHeader(content), shown);
    }

    void legalScreens()
    {
        // The first document has only a slug, so the list must supply a default title and an empty
        // version date.
        m_backend->on("GET", QStringLiteral("/api/legal/documents"),
                      FakeAnswer::json(
                          200,
                          QJsonObject{{"documents",
                                       QJsonArray{QJsonObject{{"slug", "terms"}},
                                                  QJsonObject{{"slug", "privacy"},
                                                              {"title", "Политика"},
                                                              {"version_date", "01.01.2026"}}}}}));
        auto list = openScreen<LegalDocumentsScreenModel>(QStringLiteral("LegalDocumentsScreen"));
        awaitTask(list->runLoad());
        QCOMPARE(list->documents().size(), 2);
        QCOMPARE(list->documents().at(0).title, QStringLiteral("Документ"));
        QCOMPARE(list->documents().at(0).versionDate, QString());
        QCOMPARE(list->documents().at(1).versionDate, QStringLiteral("01.01.2026"));

        // A 404 reply's message becomes the screen's errorText as sent.
        m_backend->on("GET", QStringLiteral("/api/legal/unknown"),
                      FakeAnswer::json(404, QJsonObject{{"message", "Документ не найден"}}));
        auto document = openScreen<LegalDocumentScreenModel>(QStringLiteral("LegalDocumentScreen"));
        document->setProperty("slug", QStringLiteral("unknown"));
        awaitTask(document->runLoad());
        QCOMPARE(document->errorText(), QStringLiteral("Документ не найден"));
    }
};

QTEST_MAIN(RegistrationTest)
#include "tst_registration.moc"
