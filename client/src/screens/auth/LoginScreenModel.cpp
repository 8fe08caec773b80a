#include "screens/auth/LoginScreenModel.h"

#include "app/Navigator.h"
#include "app/PostAuthNavigator.h"
#include "app/Routes.h"
#include "services/ApiErrors.h"
#include "services/AuthService.h"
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

void LoginScreenModel::setErrorText(const QString &text)
{
    assignProperty(this, m_errorText, text, &LoginScreenModel::errorTextChanged);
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
        setErrorText(problem);
        co_return;
    }
    if (m_password.isEmpty()) {
        setErrorText(passwordMissing);
        co_return;
    }
    setErrorText({});

    const QPointer<LoginScreenModel> self(this);
    const QString email = m_email.trimmed();
    const QString password = m_password;
    QString failure;
    try {
        co_await AuthService::login(email, password);
    } catch (const ApiException &error) {
        failure = error.message();
    } catch (...) {
        failure = connectionProblem;
    }
    if (!self || !isShown())
        co_return;
    if (failure.isEmpty())
        PostAuthNavigator::openForRole();
    else
        setErrorText(failure);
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
        setErrorText(problem);
        co_return;
    }
    setErrorText({});

    const QPointer<LoginScreenModel> self(this);
    bool active = false;
    QString failure;
    try {
        const QJsonObject answer = co_await AuthService::registrationStatus(email);
        active = Json::boolIsTrue(answer, QStringLiteral("active"));
    } catch (const ApiException &error) {
        failure = error.message();
    } catch (...) {
        failure = connectionProblem;
    }
    if (!self || !isShown())
        co_return;
    if (!failure.isEmpty()) {
        setErrorText(failure);
    } else if (!active) {
        setErrorText(noPendingRegistration);
    } else {
        auto *navigator = Navigator::instance();
        const quint64 registration
            = navigator->push(Routes::registration, {{QStringLiteral("email"), email}});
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
