/*
 * Declares the password-reset screen model. QML writes the four form fields straight into their
 * members, and all four share formChanged. QML only reads step and the two message texts, which
 * the model sets itself. The Q_INVOKABLE actions move the step between 0, 1 and 2. The two run
 * methods are the awaitable bodies behind requestCode and resetPassword.
 */
#pragma once

#include "app/ScreenModel.h"

#include <QCoroTask>
#include <QString>

// A new password in three steps: the e-mail the code goes to, the code, the new password.
// Answers never tell whether the e-mail is registered, so the code step follows either way.
class ForgotPasswordScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY formChanged)
    Q_PROPERTY(QString code MEMBER m_code NOTIFY formChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY formChanged)
    Q_PROPERTY(QString passwordRepeat MEMBER m_passwordRepeat NOTIFY formChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY messagesChanged)
    Q_PROPERTY(QString infoText READ infoText NOTIFY messagesChanged)

public:
    using ScreenModel::ScreenModel;

    // Passed to outcomeOf as its second argument by both network bodies.
    static inline const QString connectionProblem = QStringLiteral("Ошибка подключения к серверу");
    // Shared by goToPasswordStep and runResetPassword, so both checks show the same text.
    static inline const QString codeProblem = QStringLiteral("Введите 6-значный код из письма");

    int step() const { return m_step; }
    QString errorText() const { return m_errorText; }
    QString infoText() const { return m_infoText; }

    Q_INVOKABLE void requestCode();
    Q_INVOKABLE void useCodeInHand();
    Q_INVOKABLE void goToPasswordStep();
    Q_INVOKABLE void changeEmail();
    Q_INVOKABLE void backToCode();
    Q_INVOKABLE void resetPassword();

    QCoro::Task<> runRequestCode();
    QCoro::Task<> runResetPassword();

Q_SIGNALS:
    void stepChanged();
    void formChanged();
    void messagesChanged();

private:
    void goToStep(int step);
    void setMessages(const QString &error, const QString &info);
    QString normalisedEmail() const { return m_email.trimmed().toLower(); }

    // 0 is the e-mail step, 1 the code step and 2 the new-password step.
    int m_step = 0;
    QString m_email;
    QString m_code;
    QString m_password;
    QString m_passwordRepeat;
    QString m_errorText;
    QString m_infoText;
};
