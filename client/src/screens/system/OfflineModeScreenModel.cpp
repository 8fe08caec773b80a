#include "screens/system/OfflineModeScreenModel.h"

#include "app/Navigator.h"
#include "app/Routes.h"
#include "services/AppStatusService.h"
#include "services/ConnectivityService.h"
#include "services/OfflineProgressQueue.h"

#include <QPointer>

void OfflineModeScreenModel::retry()
{
    startOperation([this] { return runRetry(); });
}

QCoro::Task<> OfflineModeScreenModel::runRetry()
{
    const QPointer<OfflineModeScreenModel> self(this);
    const bool online = co_await ConnectivityService::hasInternet();
    if (!self || !online)
        co_return;
    co_await OfflineProgressQueue::flush();
    if (!self || !isShown())
        co_return;
    // This screen is reached without a session too, and by staff: the splash sends each user
    // where they belong, and must ask for the status again rather than reuse the offline one.
    AppStatusService::dropCache();
    Navigator::instance()->clearAndShow(Routes::partnerSplash);
}

void OfflineModeScreenModel::openDownloads()
{
    Navigator::instance()->push(Routes::offlineLessons);
}
