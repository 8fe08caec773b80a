/*
 * Backs the sign-in form. The setters keep email and password in step with QML, and setErrorText
 * pairs each message with the field it concerns. runLogin checks the e-mail rule and a non-empty
 * password, calls the service, and on success opens the role's home. runContinueRegistration asks
 * whether a registration is pending for the e-mail. If one is, it pushes the registration screen
 * and stays suspended until that screen closes.
 */
#include "screens/auth/LoginScreenModel.h"

#include "app/Navigator.h"
#include "app/PostAuthNavigator.h"
#include "app/Routes.h"
#include "services/AuthService.h"
#include "services/CallOutcome.h"
#include "utils/EmailRule.h"
#include "utils/Json.h"
#include "utils/PropertyAssign.h"

#include <QPointer>

void LoginScreenModel::setEmail(const QString &email)
{
    assignProperty(this, m_email, email, &LoginScreenModel::emailChanged);
}

void LoginScreenModel::setPassword(const QString &password)
{
    assignProperty(this, m_password, password, &LoginScreenModel::passwordChanged);
}

// The text and the field change together; nothing is emitted when both are unchanged.
void LoginScreenModel::setErrorText(const QString &text, Field field)
{
    if (text == m_errorText && field == m_errorField)
        return;
    m_errorText = text;
    m_errorField = field;
    Q_EMIT errorTextChanged();
}

void LoginScreenModel::toggleMasked()
{
    m_masked = !m_masked;
    Q_EMIT maskedChanged();
}

void LoginScreenModel::login()
{
    startOperation([this] { return runLogin(); });
}

QCoro::Task<> LoginScreenModel::runLogin()
{
    const QString problem = EmailRule::validateRuEmail(m_email);
    if (!problem.isEmpty()) {
        setErrorText(problem, Field::Email);
        co_return;
    }
    if (m_password.isEmpty()) {
        setErrorText(passwordMissing, Field::Password);
        co_return;
    }
    // The old error is cleared before the call, so it does not stay visible while the answer is
    // awaited.
    setErrorText({});

    const QPointer<LoginScreenModel> self(this);
    // Only surrounding spaces are trimmed, with no lowercasing; the password is sent exactly as
    // typed.
    const QString email = m_email.trimmed();
    const QString password = m_password;
    const auto signedIn
        = co_await outcomeOf(AuthService::login(email, password), connectionProblem);
    if (!self || !isShown())
        co_return;
    // A server or connection failure becomes a form-wide error, with Field::None.
    if (signedIn.succeeded)
        PostAuthNavigator::openForRole();
    else
        setErrorText(signedIn.failure);
}

void LoginScreenModel::continueRegistration()
{
    startOperation([this] { return runContinueRegistration(); });
}

QCoro::Task<> LoginScreenModel::runContinueRegistration()
{
    const QString email = m_email.trimmed();
    const QString problem = EmailRule::validateRuEmail(email);
    if (!problem.isEmpty()) {
        setErrorText(problem, Field::Email);
        co_return;
    }
    setErrorText({});

    const QPointer<LoginScreenModel> self(this);
    const auto status
        = co_await outcomeOf(AuthService::registrationStatus(email), connectionProblem);
    if (!self || !isShown())
        co_return;
    if (!status.succeeded) {
        setErrorText(status.failure);
    } else if (!Json::boolIsTrue(*status.value, QStringLiteral("active"))) {
        setErrorText(noPendingRegistration);
    } else {
        auto *navigator = Navigator::instance();
        const quint64 registration
            = navigator->push(Routes::registration, {{QStringLiteral("email"), email}});
        // Suspends until the pushed registration screen closes, so this task does not finish while
        // that screen is open.
        co_await navigator->closed(registration);
    }
}

void LoginScreenModel::openForgotPassword()
{
    Navigator::instance()->push(Routes::forgotPassword);
}

void LoginScreenModel::openRegistration()
{
    Navigator::instance()->push(Routes::registration);
}
