#include "widgets/crisis/SafetySupportScreen.h"

#include "app/Navigator.h"
#include "app/Routes.h"

// The navigator lives as long as the program, so resuming on it is safe.
QCoro::Task<> SafetySupportScreen::showFromPayload(QJsonObject payload)
{
    Navigator *navigator = Navigator::instance();
    const quint64 routeId = navigator->push(Routes::safetySupport,
                                            {{QStringLiteral("payload"), payload.toVariantMap()}});
    co_await navigator->closed(routeId);
}
