/*
 * Lists the downloaded lessons from the offline catalogue, opens them in the offline player, and
 * sends queued watch progress to the server. openLesson pushes the player and starts
 * syncWhenClosed without awaiting it; that coroutine waits for the player route to close and then
 * calls syncIfOnline. checkInternet either returns to the role's home screen after sending the
 * queue or opens the offline mode screen.
 */
#include "screens/education/OfflineLessonsScreenModel.h"

#include "app/Navigator.h"
#include "app/PostAuthNavigator.h"
#include "app/Routes.h"
#include "services/ConnectivityService.h"
#include "services/OfflineLessonCatalog.h"
#include "services/OfflineProgressQueue.h"
#include "utils/DetachedTask.h"

#include <QPointer>

namespace {

constexpr int messageMs = 4000;

} // namespace

// Reads the catalogue synchronously, so loading is true only between the two changed signals of
// this one call.
void OfflineLessonsScreenModel::load()
{
    m_loading = true;
    Q_EMIT changed();
    QList<OfflineLessonRecord> lessons;
    for (const QJsonObject &record : OfflineLessonCatalog::availableLessons())
        lessons.append(OfflineLessonRecord::fromJson(record));
    m_lessons = lessons;
    m_loading = false;
    Q_EMIT changed();
}

void OfflineLessonsScreenModel::openLesson(int index)
{
    if (index < 0 || index >= m_lessons.size())
        return;
    const OfflineLessonRecord &lesson = m_lessons.at(index);
    // Entries without a cache key are not opened, since the player has nothing to look up.
    if (lesson.cacheKey.isEmpty())
        return;
    const quint64 playerRoute
        = Navigator::instance()->push(Routes::offlineLessonPlayer,
                                      {{QStringLiteral("title"), lesson.lessonTitle},
                                       {QStringLiteral("lessonId"), lesson.lessonId},
                                       {QStringLiteral("cacheKey"), lesson.cacheKey},
                                       {QStringLiteral("streamUrl"), lesson.streamUrl},
                                       {QStringLiteral("trackProgress"), lesson.lessonId > 0}});
    DetachedTask::start(syncWhenClosed(playerRoute), this);
}

QCoro::Task<> OfflineLessonsScreenModel::syncWhenClosed(quint64 playerRouteId)
{
    const QPointer<OfflineLessonsScreenModel> self(this);
    co_await Navigator::instance()->closed(playerRouteId);
    if (!self)
        co_return;
    co_await syncIfOnline();
}

QCoro::Task<> OfflineLessonsScreenModel::syncIfOnline()
{
    const QPointer<OfflineLessonsScreenModel> self(this);
    // Offline, nothing is flushed and sent stays 0.
    const bool online = co_await ConnectivityService::hasInternet();
    int sent = 0;
    if (online)
        sent = co_await OfflineProgressQueue::flush();
    // The queue size is read after the flush, so the message reflects what is still pending,
    // including when the device is offline.
    if (!self || !isShown())
        co_return;
    // "Synchronised" only when it is true: something went and nothing is left behind.
    if (OfflineProgressQueue::pendingCount() > 0)
        Navigator::instance()->showMessage(waitingText, QColor(BrandColours::orange), messageMs);
    else if (sent > 0)
        Navigator::instance()->showMessage(syncedText, QColor(BrandColours::sage), messageMs);
}

void OfflineLessonsScreenModel::checkInternet()
{
    startOperation([this] { return runCheckInternet(); });
}

QCoro::Task<> OfflineLessonsScreenModel::runCheckInternet()
{
    const QPointer<OfflineLessonsScreenModel> self(this);
    const bool online = co_await ConnectivityService::hasInternet();
    if (!self || !isShown())
        co_return;
    if (!online) {
        // Reached from there or from the profile: the downloads are what the user has open
        // already, so the offline screen does not offer them again.
        Navigator::instance()->push(Routes::offlineMode,
                                    {{QStringLiteral("showDownloads"), false}});
        co_return;
    }
    // The queue is flushed before leaving, so the home screen starts with the offline progress
    // already sent.
    co_await OfflineProgressQueue::flush();
    if (!self || !isShown())
        co_return;
    PostAuthNavigator::openForRole();
}
