#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Base of every screen's model: knows the route its view was opened for, so that an
// operation resuming after a wait can tell whether its screen is still shown.
class ScreenModel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(quint64 routeId READ routeId WRITE setRouteId NOTIFY routeIdChanged)

public:
    using QObject::QObject;

    quint64 routeId() const { return m_routeId; }
    void setRouteId(quint64 routeId);

    bool isShown() const;

Q_SIGNALS:
    void routeIdChanged();

private:
    quint64 m_routeId = 0;
};
