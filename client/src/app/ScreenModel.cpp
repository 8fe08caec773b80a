/*
 * Holds a screen model's route id and busy flag, asks Navigator whether that route is still shown,
 * and clears busy once a started operation's task ends.
 */
#include "app/ScreenModel.h"

#include "app/Navigator.h"
#include "utils/DetachedTask.h"
#include "utils/PropertyAssign.h"

void ScreenModel::setRouteId(quint64 routeId)
{
    assignProperty(this, m_routeId, routeId, &ScreenModel::routeIdChanged);
}

bool ScreenModel::isShown() const
{
    return Navigator::instance()->isShown(m_routeId);
}

void ScreenModel::startOperation(const std::function<QCoro::Task<>()> &operation)
{
    if (m_busy)
        return;
    setBusy(true);
    DetachedTask::start(operation(), this, [this] { setBusy(false); });
}

void ScreenModel::setBusy(bool busy)
{
    assignProperty(this, m_busy, busy, &ScreenModel::busyChanged);
}
