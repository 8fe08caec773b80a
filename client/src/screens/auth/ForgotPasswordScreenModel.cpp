/*
 * Drives the three-step password reset. requestCode or useCodeInHand move from the e-mail step to
 * the code step, goToPasswordStep checks the code, and resetPassword sends the code, e-mail and
 * new password. On success the stack is cleared down to login, with the e-mail filled in. The back
 * actions clear the fields of the step being left. After each await the network bodies act only if
 * the model still exists and is shown.
 */
#include "screens/auth/ForgotPasswordScreenModel.h"

#include "app/Navigator.h"
#include "app/Routes.h"
#include "app/theme/ThemeCatalogue.h"
#include "services/AuthService.h"
#include "services/CallOutcome.h"
#include "utils/EmailRule.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

bool isSixDigits(const QString &code)
{
    // The pattern is anchored at both ends, so only exactly six ASCII digits match: "123456"
    // passes, while "12345" and "1234567" fail. It is compiled once for all calls.
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    return sixDigits.match(code).hasMatch();
}

} // namespace

void ForgotPasswordScreenModel::goToStep(int step)
{
    if (step == m_step)
        return;
    m_step = step;
    Q_EMIT stepChanged();
}

// One signal covers both texts, and it is emitted only when at least one of them changed.
void ForgotPasswordScreenModel::setMessages(const QString &error, const QString &info)
{
    if (error == m_errorText && info == m_infoText)
        return;
    m_errorText = error;
    m_infoText = info;
    Q_EMIT messagesChanged();
}

void ForgotPasswordScreenModel::requestCode()
{
    startOperation([this] { return runRequestCode(); });
}

QCoro::Task<> ForgotPasswordScreenModel::runRequestCode()
{
    const QString email = normalisedEmail();
    // For an invalid e-mail the rule's text becomes the error, and the current info text stays.
    if (const QString problem = EmailRule::validateRuEmail(email); !problem.isEmpty()) {
        setMessages(problem, m_infoText);
        co_return;
    }
    setMessages({}, {});
    const QPointer<ForgotPasswordScreenModel> self(this);
    const auto sent
        = co_await outcomeOf(AuthService::requestPasswordReset(email), connectionProblem);
    if (!self || !isShown())
        co_return;
    if (!sent.succeeded) {
        setMessages(sent.failure, {});
        co_return;
    }
    // A code from an earlier request is cleared so the code step starts empty. The server's answer
    // becomes the info text.
    m_code.clear();
    Q_EMIT formChanged();
    goToStep(1);
    setMessages({}, *sent.value);
}

// For a user who already holds a code: only the e-mail is checked, and nothing is sent.
void ForgotPasswordScreenModel::useCodeInHand()
{
    if (const QString problem = EmailRule::validateRuEmail(normalisedEmail()); !problem.isEmpty()) {
        setMessages(problem, m_infoText);
        return;
    }
    setMessages({}, {});
    goToStep(1);
}

void ForgotPasswordScreenModel::goToPasswordStep()
{
    // Surrounding spaces are ignored, so " 123456 " is accepted.
    if (!isSixDigits(m_code.trimmed())) {
        setMessages(codeProblem, m_infoText);
        return;
    }
    setMessages({}, m_infoText);
    goToStep(2);
}

void ForgotPasswordScreenModel::changeEmail()
{
    m_code.clear();
    Q_EMIT formChanged();
    setMessages({}, {});
    goToStep(0);
}

void ForgotPasswordScreenModel::backToCode()
{
    m_password.clear();
    m_passwordRepeat.clear();
    Q_EMIT formChanged();
    setMessages({}, m_infoText);
    goToStep(1);
}

void ForgotPasswordScreenModel::resetPassword()
{
    startOperation([this] { return runResetPassword(); });
}

QCoro::Task<> ForgotPasswordScreenModel::runResetPassword()
{
    const QString email = normalisedEmail();
    const QString code = m_code.trimmed();
    // The first failing check wins, in this order: the code, a password of at least 6 characters,
    // then the repeat.
    QString problem;
    if (!isSixDigits(code))
        problem = codeProblem;
    else if (m_password.size() < 6)
        problem = QStringLiteral("Пароль не менее 6 символов");
    else if (m_passwordRepeat != m_password)
        problem = QStringLiteral("Пароли не совпадают");
    if (!problem.isEmpty()) {
        setMessages(problem, m_infoText);
        co_return;
    }
    setMessages({}, m_infoText);

    const QPointer<ForgotPasswordScreenModel> self(this);
    const auto reset = co_await outcomeOf(AuthService::resetPassword(code, email, m_password),
                                          connectionProblem);
    if (!self || !isShown())
        co_return;
    if (!reset.succeeded) {
        setMessages(reset.failure, m_infoText);
        co_return;
    }
    // The 4000 ms message confirms the change, and login opens on a cleared stack with the
    // normalised e-mail.
    auto *navigator = Navigator::instance();
    navigator->showMessage(QStringLiteral("Пароль изменён. Войдите с новым паролем."),
                           QColor(BrandColours::ink), 4000);
    navigator->clearAndShow(Routes::login, {{QStringLiteral("email"), email}});
}
