#pragma once

#include "app/ScreenModel.h"

#include <QCoroTask>

// Decides where the user lands after the splash: maintenance, forced update, offline mode,
// sign-in, or the role's home.
class PartnerSplashScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int startDelayMs READ startDelayMs WRITE setStartDelayMs NOTIFY startDelayMsChanged)

public:
    using ScreenModel::ScreenModel;

    int startDelayMs() const { return m_startDelayMs; }
    void setStartDelayMs(int delayMs);

    // Runs the routing once; later calls do nothing.
    Q_INVOKABLE void start();
    QCoro::Task<> route();

Q_SIGNALS:
    void startDelayMsChanged();

private:
    QCoro::Task<bool> evaluateAndRoute();

    int m_startDelayMs = 2500;
    bool m_started = false;
};
