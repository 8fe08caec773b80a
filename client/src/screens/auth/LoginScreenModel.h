#pragma once

#include "app/ScreenModel.h"

#include <QCoroTask>
#include <QString>

// Sign-in by e-mail and password, and the ways on to registration and password recovery.
class LoginScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    // Where the error belongs: the field whose entry is wrong, or the form as a whole.
    Q_PROPERTY(Field errorField READ errorField NOTIFY errorTextChanged)
    Q_PROPERTY(bool masked READ masked NOTIFY maskedChanged)

public:
    using ScreenModel::ScreenModel;

    enum class Field { None, Email, Password };
    Q_ENUM(Field)

    static inline const QString passwordMissing = QStringLiteral("Введите пароль");
    static inline const QString connectionProblem = QStringLiteral("Ошибка подключения к серверу");
    static inline const QString noPendingRegistration
        = QStringLiteral("Незавершённая регистрация для этого email не найдена. Начните "
                         "регистрацию заново или войдите, "
                         "если аккаунт уже создан.");

    QString email() const { return m_email; }
    void setEmail(const QString &email);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    QString errorText() const { return m_errorText; }
    Field errorField() const { return m_errorField; }
    bool masked() const { return m_masked; }

    Q_INVOKABLE void toggleMasked();

    // Both run as the screen's operation (ignored while one runs: Enter in a field can ask
    // again while the buttons are disabled).
    Q_INVOKABLE void login();
    QCoro::Task<> runLogin();
    // Reopens a registration started earlier, here or on another device; waits while it is shown.
    Q_INVOKABLE void continueRegistration();
    QCoro::Task<> runContinueRegistration();

    Q_INVOKABLE void openForgotPassword();
    Q_INVOKABLE void openRegistration();

Q_SIGNALS:
    void emailChanged();
    void passwordChanged();
    void errorTextChanged();
    void maskedChanged();

private:
    void setErrorText(const QString &text, Field field = Field::None);

    QString m_email;
    QString m_password;
    QString m_errorText;
    Field m_errorField = Field::None;
    bool m_masked = true;
};
