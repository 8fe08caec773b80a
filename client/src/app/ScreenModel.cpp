#include "app/ScreenModel.h"

#include "app/Navigator.h"
#include "utils/DetachedTask.h"

void ScreenModel::setRouteId(quint64 routeId)
{
    if (m_routeId == routeId)
        return;
    m_routeId = routeId;
    Q_EMIT routeIdChanged();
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
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}
