#include "app/ScreenModel.h"

#include "app/Navigator.h"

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
