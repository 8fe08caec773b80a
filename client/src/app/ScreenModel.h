#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

// Base of every screen's model: knows the route its view was opened for, so that an
// operation resuming after a wait can tell whether its screen is still shown, and runs the
// operations the screen waits on.
class ScreenModel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(quint64 routeId READ routeId WRITE setRouteId NOTIFY routeIdChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    using QObject::QObject;

    quint64 routeId() const { return m_routeId; }
    void setRouteId(quint64 routeId);

    bool isShown() const;

    // An operation started with startOperation is running.
    bool busy() const { return m_busy; }

Q_SIGNALS:
    void routeIdChanged();
    void busyChanged();

protected:
    // Starts an operation of this screen, or does nothing while another one runs (a second
    // click, Enter pressed again). The screen is busy until the operation ends, however it
    // ends; what escapes the operation's own error handling is logged.
    void startOperation(const std::function<QCoro::Task<>()> &operation);

private:
    void setBusy(bool busy);

    quint64 m_routeId = 0;
    bool m_busy = false;
};
