#pragma once

#include "app/ScreenModel.h"

#include <QCoroTask>
#include <QTimer>

// Watches the network for the screen it wraps: probes once at start and then periodically;
// on the way back online, queued progress is sent before the offline state clears.
class AppConnectivityGateModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged)
    Q_PROPERTY(int periodMs READ periodMs WRITE setPeriodMs NOTIFY periodMsChanged)

public:
    explicit AppConnectivityGateModel(QObject *parent = nullptr);

    bool offline() const { return m_offline; }
    int periodMs() const { return m_timer.interval(); }
    void setPeriodMs(int periodMs);

    // Probes now and every period from here on; later calls do nothing.
    Q_INVOKABLE void start();
    Q_INVOKABLE void openOfflineMode();

    QCoro::Task<> check();

Q_SIGNALS:
    void offlineChanged();
    void periodMsChanged();

private:
    QTimer m_timer;
    bool m_offline = false;
};
