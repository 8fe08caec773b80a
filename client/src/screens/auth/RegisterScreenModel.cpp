/*
 * Runs the three-step registration: step 0 picks the role, step 1 validates the account form and
 * starts the registration on the server, and step 2 takes the e-mail code. The server's answer
 * carries a pending token. savePending stores it through RegistrationSession, so tryResumePending
 * can reload it later and ask the server for the current state. When guardian consent is required,
 * a timer polls every pollInterval until the consent is seen, and confirmation is refused before
 * then. Cancelling asks first, then drops the pending state and returns to step 0.
 */
#include "screens/auth/RegisterScreenModel.h"

#include "app/Navigator.h"
#include "app/PostAuthNavigator.h"
#include "services/AuthService.h"
#include "services/CallOutcome.h"
#include "services/RegistrationSession.h"
#include "utils/BirthDate.h"
#include "utils/Clock.h"
#include "utils/DetachedTask.h"
#include "utils/EmailRule.h"
#include "utils/Json.h"
#include "utils/PropertyAssign.h"
#include "widgets/ConfirmDialog.h"

#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

namespace {

// Any other role string, including the default "teen", is handled as a teen throughout.
const QString parentRole = QStringLiteral("parent");

} // namespace

RegisterScreenModel::RegisterScreenModel(QObject *parent)
    : ScreenModel(parent)
{
    // Each tick launches pollGuardian. A tick that arrives while the previous answer is still
    // pending is dropped through m_polling.
    m_pollTimer.setInterval(pollInterval);
    connect(&m_pollTimer, &QTimer::timeout, this,
            [this] { DetachedTask::start(pollGuardian(), this); });
}

void RegisterScreenModel::setRole(const QString &role)
{
    assignProperty(this, m_role, role, &RegisterScreenModel::formChanged);
}

void RegisterScreenModel::setBirthDate(QDate date)
{
    assignProperty(this, m_birthDate, date, &RegisterScreenModel::formChanged);
}

// A parent never needs a guardian. A teen needs one only once a valid birth date is set and the
// date rule says so for today.
bool RegisterScreenModel::guardianNeeded() const
{
    return m_role != parentRole && m_birthDate.isValid()
        && BirthDate::teenNeedsParentVerification(m_birthDate, Clock::now().date());
}

namespace {

QList<int> partsOf(QDate date)
{
    // 2010-03-07 gives [2010, 3, 7]; an invalid or unset date gives an empty list.
    return date.isValid() ? QList<int>{date.year(), date.month(), date.day()} : QList<int>{};
}

} // namespace

QList<int> RegisterScreenModel::birthDateParts() const
{
    return partsOf(m_birthDate);
}

QString RegisterScreenModel::birthDateText() const
{
    // Uses Russian month names regardless of the system locale; an unset date gives an empty
    // string.
    return QLocale(QLocale::Russian).toString(m_birthDate, QStringLiteral("d MMMM yyyy"));
}

QList<int> RegisterScreenModel::pickerStart() const
{
    return partsOf(BirthDate::pickerStart(Clock::now().date()));
}

QList<int> RegisterScreenModel::today() const
{
    return partsOf(Clock::now().date());
}

void RegisterScreenModel::setBirthDateParts(int year, int month, int day)
{
    // Impossible dates such as 2023-02-30 are rejected, as are dates before BirthDate::earliest or
    // after today. In those cases the previous date stays.
    const QDate date(year, month, day);
    if (date.isValid() && date >= BirthDate::earliest && date <= Clock::now().date())
        setBirthDate(date);
}

void RegisterScreenModel::goToStep(int step)
{
    // The error is cleared even when the step stays the same.
    setErrorText({});
    if (step == m_step)
        return;
    m_step = step;
    Q_EMIT stepChanged();
}

void RegisterScreenModel::setErrorText(const QString &text)
{
    assignProperty(this, m_errorText, text, &RegisterScreenModel::messagesChanged);
}

void RegisterScreenModel::setInfoMessage(const QString &text)
{
    assignProperty(this, m_infoMessage, text, &RegisterScreenModel::messagesChanged);
}

QString RegisterScreenModel::validateAccountForm() const
{
    // Only the first failure is returned. The patronymic and surname are required only for a
    // parent, and the birth date only for a teen.
    const bool parent = m_role == parentRole;
    if (m_firstName.trimmed().isEmpty())
        return QStringLiteral("Укажите имя");
    if (parent && m_patronymic.trimmed().isEmpty())
        return QStringLiteral("Укажите отчество");
    if (parent && m_surname.trimmed().isEmpty())
        return QStringLiteral("Укажите фамилию");
    if (const QString problem = EmailRule::validateRuEmail(m_email); !problem.isEmpty())
        return problem;
    if (m_password.size() < 6)
        return QStringLiteral("Пароль не менее 6 символов");
    if (m_passwordRepeat != m_password)
        return QStringLiteral("Пароли не совпадают");
    if (!parent && !m_birthDate.isValid())
        return QStringLiteral("Укажите дату рождения");
    if (!m_pdConsent)
        return QStringLiteral("Необходимо согласие на обработку персональных данных");
    if (!m_termsAccepted)
        return QStringLiteral("Необходимо принять Пользовательское соглашение");
    // The guardian e-mail is checked only when guardianNeeded is true. Its problem gets a prefix
    // so it is not mistaken for one in the user's own e-mail.
    if (guardianNeeded()) {
        if (const QString problem = EmailRule::validateRuEmail(m_guardianEmail); !problem.isEmpty())
            return QStringLiteral("Email представителя: ") + problem;
    }
    return {};
}

QString RegisterScreenModel::registrationDisplayName() const
{
    if (m_role != parentRole)
        return m_firstName.trimmed();
    // Blank parts are dropped, so no double spaces appear: "A", "", "C" gives "A C".
    QStringList parts;
    for (const QString &part : {m_firstName, m_patronymic, m_surname}) {
        if (!part.trimmed().isEmpty())
            parts.append(part.trimmed());
    }
    return parts.join(QLatin1Char(' '));
}

void RegisterScreenModel::nextStep()
{
    // Step 0 needs no check, step 1 starts the registration on the server, and any later step
    // confirms the code.
    if (m_step == 0)
        goToStep(1);
    else if (m_step == 1)
        startOperation([this] { return runStartRegistration(); });
    else
        confirmRegistration();
}

void RegisterScreenModel::prevStep()
{
    // Going back is blocked while an operation runs. At step 0, going back closes the screen
    // itself.
    if (busy())
        return;
    if (m_step > 0)
        goToStep(m_step - 1);
    else
        Navigator::instance()->pop();
}

QCoro::Task<> RegisterScreenModel::runStartRegistration()
{
    if (const QString problem = validateAccountForm(); !problem.isEmpty()) {
        setErrorText(problem);
        co_return;
    }
    setErrorText({});
    setInfoMessage({});

    AuthService::RegistrationRequest request;
    request.email = m_email.trimmed();
    request.password = m_password;
    request.role = m_role;
    request.displayName = registrationDisplayName();
    request.pdConsent = m_pdConsent;
    request.termsConsent = m_termsAccepted;
    // The birth date is sent only for a teen, and the guardian e-mail only when guardianNeeded is
    // true.
    if (m_birthDate.isValid() && m_role != parentRole)
        request.birthDate = BirthDate::birthDateToApi(m_birthDate);
    if (guardianNeeded())
        request.guardianEmail = m_guardianEmail.trimmed();

    const QPointer<RegisterScreenModel> self(this);
    const auto started
        = co_await outcomeOf(AuthService::startRegistration(request), connectionProblem);
    if (!self || !isShown())
        co_return;
    if (!started.succeeded) {
        setErrorText(started.failure);
        co_return;
    }
    const QJsonObject &answer = *started.value;
    // When resumed is true, the server already holds a registration, and its state replaces the
    // form through applyPendingStatus instead of the fresh fields below.
    if (Json::boolIsTrue(answer, QStringLiteral("resumed"))) {
        applyPendingStatus(answer);
    } else {
        m_pendingToken = Json::textOr(answer, QStringLiteral("pending_token"));
        m_needsGuardian = Json::boolIsTrue(answer, QStringLiteral("needs_parent_code"));
        // A new registration always starts without guardian consent.
        m_guardianConfirmed = false;
        Q_EMIT pendingChanged();
        setInfoMessage(Json::textOr(answer, QStringLiteral("message")));
        goToStep(2);
        if (m_needsGuardian)
            startPolling();
    }
    // Saved on both paths, so tryResumePending can find the token later.
    co_await savePending();
}

void RegisterScreenModel::applyPendingStatus(const QJsonObject &status)
{
    // Text fields fall back to the current values, which are passed as the third argument of
    // textOr.
    m_pendingToken = Json::textOr(status, QStringLiteral("pending_token"), m_pendingToken);
    m_needsGuardian = Json::boolIsTrue(status, QStringLiteral("needs_parent_code"));
    m_guardianConfirmed = Json::boolIsTrue(status, QStringLiteral("guardian_link_confirmed"));
    Q_EMIT pendingChanged();
    m_email = Json::textOr(status, QStringLiteral("email"), m_email);
    // display_name lands in firstName first; for a parent it is split again below.
    m_firstName = Json::textOr(status, QStringLiteral("display_name"), m_firstName);

    // A parent's name was sent whole: its words go back to their fields.
    if (m_role == parentRole) {
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        const QStringList words = m_firstName.trimmed().split(blanks, Qt::SkipEmptyParts);
        // With three or more words, "A B C D" gives first name A, patronymic B and surname "C D".
        // Two words leave the patronymic as it was, and a single word stays whole in firstName.
        if (words.size() >= 3) {
            m_firstName = words.at(0);
            m_patronymic = words.at(1);
            m_surname = words.mid(2).join(QLatin1Char(' '));
        } else if (words.size() == 2) {
            m_firstName = words.at(0);
            m_surname = words.at(1);
        }
    }
    // The role is read after the split, so the split uses the role held before this status
    // arrived.
    m_role = Json::textOr(status, QStringLiteral("role"), m_role);
    const QString guardian = Json::textOr(status, QStringLiteral("guardian_email"));
    if (!guardian.isEmpty())
        m_guardianEmail = guardian;
    Q_EMIT formChanged();
    setInfoMessage(Json::textOr(status, QStringLiteral("message")));
    goToStep(2);
    // Polling starts only while consent is still missing.
    if (m_needsGuardian && !m_guardianConfirmed)
        startPolling();
}

QCoro::Task<> RegisterScreenModel::savePending()
{
    // Without a token nothing is written, so the stored registration stays as it was.
    if (m_pendingToken.isEmpty())
        co_return;
    PendingRegistration pending;
    pending.pendingToken = m_pendingToken;
    pending.email = m_email.trimmed();
    pending.needsParentCode = m_needsGuardian;
    pending.displayName = registrationDisplayName();
    pending.role = m_role;
    if (!m_guardianEmail.trimmed().isEmpty())
        pending.guardianEmail = m_guardianEmail.trimmed();
    co_await RegistrationSession::save(pending);
}

void RegisterScreenModel::tryResumePending(const QString &email)
{
    startOperation([this, email] { return runTryResumePending(email); });
}

QCoro::Task<> RegisterScreenModel::runTryResumePending(QString email)
{
    const QPointer<RegisterScreenModel> self(this);
    const std::optional<PendingRegistration> pending = co_await RegistrationSession::load();
    if (!self)
        co_return;
    // The e-mail comes from the argument, else from the stored registration, else from the form;
    // the token comes only from storage.
    if (email.trimmed().isEmpty() && pending)
        email = pending->email;
    if (email.trimmed().isEmpty())
        email = m_email.trimmed();
    const QString token = pending ? pending->pendingToken : QString();
    // With neither an e-mail nor a token there is nothing to ask the server about.
    if (email.trimmed().isEmpty() && token.isEmpty())
        co_return;

    const auto status
        = co_await outcomeOf(AuthService::registrationStatus(email, token), connectionProblem);
    if (!self)
        co_return;
    // Only the server's word that nothing is pending forgets the stored registration: after a
    // passing network failure the user can still come back to it.
    if (!status.succeeded)
        co_return;
    // This runs before the isShown check, so a stale stored registration is forgotten even if the
    // screen is gone.
    if (!Json::boolIsTrue(*status.value, QStringLiteral("active"))) {
        co_await RegistrationSession::clear();
        co_return;
    }
    if (!isShown())
        co_return;
    applyPendingStatus(*status.value);
    co_await savePending();
}

void RegisterScreenModel::startPolling()
{
    m_pollTimer.start();
}

QCoro::Task<> RegisterScreenModel::pollGuardian()
{
    // The timer stops itself once there is no token, no guardian is needed, or consent has been
    // seen.
    if (m_pendingToken.isEmpty() || !m_needsGuardian || m_guardianConfirmed) {
        m_pollTimer.stop();
        co_return;
    }
    if (m_polling)
        co_return; // the previous tick's answer is still on its way
    m_polling = true;
    const QPointer<RegisterScreenModel> self(this);
    const auto status = co_await outcomeOf(
        AuthService::registrationStatus(m_email.trimmed(), m_pendingToken), connectionProblem);
    if (!self)
        co_return;
    // m_polling is reset only while the model exists. A failed or still-unconfirmed answer leaves
    // the timer running, so the server is asked again 5 s later.
    m_polling = false;
    if (!status.succeeded || !isShown()
        || !Json::boolIsTrue(*status.value, QStringLiteral("guardian_link_confirmed")))
        co_return; // the next tick asks again
    m_guardianConfirmed = true;
    Q_EMIT pendingChanged();
    setInfoMessage(Json::textOr(
        *status.value, QStringLiteral("message"),
        QStringLiteral("Законный представитель подтвердил согласие. Введите код из вашей почты.")));
    m_pollTimer.stop();
}

void RegisterScreenModel::confirmRegistration()
{
    startOperation([this] { return runConfirmRegistration(); });
}

QCoro::Task<> RegisterScreenModel::runConfirmRegistration()
{
    const QString code = m_code.trimmed();
    // Only the length is checked here, not that the characters are digits.
    if (code.size() != 6) {
        setErrorText(QStringLiteral("Введите 6-значный код из вашей почты"));
        co_return;
    }
    // The code is refused until consent has been seen, either by polling or in a resumed status.
    if (m_needsGuardian && !m_guardianConfirmed) {
        setErrorText(QStringLiteral(
            "Дождитесь, пока законный представитель подтвердит согласие по ссылке из письма"));
        co_return;
    }
    if (m_pendingToken.isEmpty()) {
        setErrorText(QStringLiteral("Начните регистрацию заново"));
        co_return;
    }
    setErrorText({});
    const QPointer<RegisterScreenModel> self(this);
    const auto confirmed = co_await outcomeOf(
        AuthService::confirmRegistration(m_pendingToken, code), connectionProblem);
    if (!self || !isShown())
        co_return;
    if (!confirmed.succeeded) {
        setErrorText(confirmed.failure);
        co_return;
    }
    // The timer is stopped before leaving, so no poll runs once the registration is confirmed.
    m_pollTimer.stop();
    PostAuthNavigator::openForRole();
}

void RegisterScreenModel::resendCodes()
{
    // Without a token there is nothing to resend, and no operation starts.
    if (!m_pendingToken.isEmpty())
        startOperation([this] { return runResendCodes(); });
}

QCoro::Task<> RegisterScreenModel::runResendCodes()
{
    const QPointer<RegisterScreenModel> self(this);
    // The empty fallback text means a failure with no text shows nothing.
    const auto resent
        = co_await outcomeOf(AuthService::resendRegistrationCodes(m_pendingToken), QString());
    // Only existence is checked, not isShown, so messages are set even on a screen that is no
    // longer shown.
    if (!self)
        co_return;
    if (resent.succeeded)
        setInfoMessage(*resent.value);
    else if (!resent.failure.isEmpty())
        setErrorText(resent.failure); // a network failure says nothing
}

void RegisterScreenModel::cancelRegistration()
{
    startOperation([this] { return runCancelRegistration(); });
}

QCoro::Task<> RegisterScreenModel::runCancelRegistration()
{
    const QPointer<RegisterScreenModel> self(this);
    ConfirmDialog::Question question;
    question.title = QStringLiteral("Отменить регистрацию?");
    question.text = QStringLiteral("Незавершённые данные будут удалены. Вы сможете "
                                   "зарегистрироваться с этим email заново.");
    question.cancelText = QStringLiteral("Нет");
    question.confirmText = QStringLiteral("Отменить регистрацию");
    question.destructive = true;
    // Nothing is sent unless the dialog is confirmed.
    const bool confirmed = co_await ConfirmDialog::ask(question);
    if (!self || !confirmed)
        co_return;

    const auto cancelled = co_await outcomeOf(
        AuthService::cancelRegistration(m_email.trimmed(), m_pendingToken), QString());
    if (!self)
        co_return;
    if (!cancelled.succeeded) {
        if (!cancelled.failure.isEmpty())
            setErrorText(cancelled.failure); // a network failure says nothing
        co_return;
    }
    // On success the timer, token, guardian flags and code are all dropped, and the server's
    // message is shown on step 0.
    m_pollTimer.stop();
    m_pendingToken.clear();
    m_needsGuardian = false;
    m_guardianConfirmed = false;
    Q_EMIT pendingChanged();
    m_code.clear();
    Q_EMIT formChanged();
    setInfoMessage(*cancelled.value);
    goToStep(0);
}
