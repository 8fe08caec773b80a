#pragma once

#include "app/ScreenModel.h"
#include "widgets/crisis/CrisisAction.h"
#include "widgets/crisis/SafetyCase.h"

#include <QCoroTask>
#include <QList>
#include <QVariantMap>

// The crisis screen: help to reach right now for acute danger (a psychologist, a mediator, the
// helpline, 112), calmer ways for a concern (a breathing exercise, the helpline, 112). Everything
// it offers is on the machine, so it works without a network; the only call to the server, the
// acknowledgement, never holds the screen open.
class SafetySupportScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap payload READ payload WRITE setPayload NOTIFY caseChanged)
    Q_PROPERTY(QList<CrisisAction> actions READ actions NOTIFY caseChanged)
    Q_PROPERTY(QString message READ message CONSTANT)

public:
    using ScreenModel::ScreenModel;

    // The mascot says the same whatever the payload's own message: the words were chosen for a
    // child in distress, a server's text was not.
    static inline const QString supportMessage = QStringLiteral(
        "Похоже, сейчас непросто. Поговори с тем, кому доверяешь. А если рядом никого нет — звони "
        "8-800-2000-122 (бесплатно, анонимно, круглосуточно).");

    QVariantMap payload() const { return m_payload; }
    void setPayload(const QVariantMap &payload);
    const SafetyCase &safetyCase() const { return m_case; }
    QList<CrisisAction> actions() const { return m_actions; }
    QString message() const;

    Q_INVOKABLE void activate(int index);
    // The only way off the screen. A diary case is acknowledged to the server on the way out;
    // the screen does not wait for that.
    Q_INVOKABLE void close();

    // Tells the server the user has seen the screen; a failure is dropped, since nothing the
    // user could do about it would help them.
    static QCoro::Task<> acknowledge(QString patternId);

Q_SIGNALS:
    void caseChanged();

private:
    QVariantMap m_payload;
    SafetyCase m_case;
    QList<CrisisAction> m_actions;
    bool m_closing = false;
};
