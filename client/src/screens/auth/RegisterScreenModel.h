#pragma once

#include "app/ScreenModel.h"

#include <QCoroTask>
#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QTimer>

// Registration in three steps: the role, the account data with both consents, and the code
// sent by e-mail. A teen under 18 names a guardian, whose consent by link the screen waits for.
// The pending registration is remembered so that it can be resumed, resent or cancelled.
class RegisterScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY formChanged)
    Q_PROPERTY(QString firstName MEMBER m_firstName NOTIFY formChanged)
    Q_PROPERTY(QString patronymic MEMBER m_patronymic NOTIFY formChanged)
    Q_PROPERTY(QString surname MEMBER m_surname NOTIFY formChanged)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY formChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY formChanged)
    Q_PROPERTY(QString passwordRepeat MEMBER m_passwordRepeat NOTIFY formChanged)
    Q_PROPERTY(QString guardianEmail MEMBER m_guardianEmail NOTIFY formChanged)
    Q_PROPERTY(bool termsAccepted MEMBER m_termsAccepted NOTIFY formChanged)
    Q_PROPERTY(bool pdConsent MEMBER m_pdConsent NOTIFY formChanged)
    Q_PROPERTY(QString code MEMBER m_code NOTIFY formChanged)
    Q_PROPERTY(QDate birthDate READ birthDate WRITE setBirthDate NOTIFY formChanged)
    Q_PROPERTY(bool guardianNeeded READ guardianNeeded NOTIFY formChanged)
    // The birth date for the picker as [year, month, day]: calendar days, free of time zones.
    Q_PROPERTY(QList<int> birthDateParts READ birthDateParts NOTIFY formChanged)
    Q_PROPERTY(QString birthDateText READ birthDateText NOTIFY formChanged)
    Q_PROPERTY(QList<int> pickerStart READ pickerStart CONSTANT)
    Q_PROPERTY(QList<int> today READ today CONSTANT)
    Q_PROPERTY(QString errorText READ errorText NOTIFY messagesChanged)
    Q_PROPERTY(QString infoMessage READ infoMessage NOTIFY messagesChanged)
    Q_PROPERTY(bool needsGuardian READ needsGuardian NOTIFY pendingChanged)
    Q_PROPERTY(bool guardianConfirmed READ guardianConfirmed NOTIFY pendingChanged)

public:
    explicit RegisterScreenModel(QObject *parent = nullptr);

    static inline const QString connectionProblem = QStringLiteral("Ошибка подключения к серверу");
    static constexpr std::chrono::seconds pollInterval{5};

    int step() const { return m_step; }
    QString role() const { return m_role; }
    void setRole(const QString &role);
    QDate birthDate() const { return m_birthDate; }
    void setBirthDate(QDate date);
    // A teen with a birth date that makes them younger than 18 today.
    bool guardianNeeded() const;
    QList<int> birthDateParts() const;
    QString birthDateText() const;
    QList<int> pickerStart() const;
    QList<int> today() const;
    Q_INVOKABLE void setBirthDateParts(int year, int month, int day);
    QString errorText() const { return m_errorText; }
    QString infoMessage() const { return m_infoMessage; }
    bool needsGuardian() const { return m_needsGuardian; }
    bool guardianConfirmed() const { return m_guardianConfirmed; }

    // The first failing check of the account form, or empty.
    QString validateAccountForm() const;
    // For a parent the full name from its three parts; for a teen the first name.
    QString registrationDisplayName() const;

    Q_INVOKABLE void nextStep();
    Q_INVOKABLE void prevStep();
    Q_INVOKABLE void tryResumePending(const QString &email = {});
    Q_INVOKABLE void confirmRegistration();
    Q_INVOKABLE void resendCodes();
    Q_INVOKABLE void cancelRegistration();

    QCoro::Task<> runStartRegistration();
    QCoro::Task<> runTryResumePending(QString email);
    QCoro::Task<> runConfirmRegistration();
    QCoro::Task<> runResendCodes();
    QCoro::Task<> runCancelRegistration();
    QCoro::Task<> pollGuardian();

Q_SIGNALS:
    void stepChanged();
    void formChanged();
    void messagesChanged();
    void pendingChanged();

private:
    void goToStep(int step);
    void setErrorText(const QString &text);
    void setInfoMessage(const QString &text);
    void applyPendingStatus(const QJsonObject &status);
    QCoro::Task<> savePending();
    void startPolling();

    int m_step = 0;
    QString m_role = QStringLiteral("teen");
    QString m_firstName;
    QString m_patronymic;
    QString m_surname;
    QString m_email;
    QString m_password;
    QString m_passwordRepeat;
    QString m_guardianEmail;
    QDate m_birthDate;
    bool m_termsAccepted = false;
    bool m_pdConsent = false;
    QString m_code;
    QString m_errorText;
    QString m_infoMessage;
    QString m_pendingToken;
    bool m_needsGuardian = false;
    bool m_guardianConfirmed = false;
    QTimer m_pollTimer;
    bool m_polling = false;
};
