/*
 * Keeps an offline flag for its screen by probing connectivity on a timer, every 30 seconds unless
 * QML changes the period. start() and each tick run check() detached. Whenever a probe finishes,
 * check() drops the result if the model was destroyed or its screen hidden meanwhile. Queued
 * progress is flushed before the flag clears, and a signal is emitted only when the flag actually
 * flips.
 */
#include "widgets/AppConnectivityGateModel.h"

#include "app/Navigator.h"
#include "app/Routes.h"
#include "services/ConnectivityService.h"
#include "services/OfflineProgressQueue.h"
#include "utils/DetachedTask.h"

#include <QPointer>

AppConnectivityGateModel::AppConnectivityGateModel(QObject *parent)
    : ScreenModel(parent)
{
    m_timer.setInterval(30'000);
    // Ticks run only after start(), because the timer is not started here.
    connect(&m_timer, &QTimer::timeout, this, [this] { DetachedTask::start(check(), this); });
}

void AppConnectivityGateModel::setPeriodMs(int periodMs)
{
    if (m_timer.interval() == periodMs)
        return;
    m_timer.setInterval(periodMs);
    Q_EMIT periodMsChanged();
}

void AppConnectivityGateModel::start()
{
    if (m_timer.isActive())
        return;
    m_timer.start();
    DetachedTask::start(check(), this);
}

QCoro::Task<> AppConnectivityGateModel::check()
{
    const QPointer<AppConnectivityGateModel> self(this);
    const bool online = co_await ConnectivityService::hasInternet();
    // The QPointer detects destruction during the await, before any member is touched.
    if (!self || !isShown())
        co_return;
    if (online && m_offline) {
        // The flush is awaited before the flag clears, so queued progress is sent first.
        co_await OfflineProgressQueue::flush();
        if (!self || !isShown())
            co_return;
    }
    // Two online results in a row emit nothing, because the state has not changed.
    if (m_offline == !online)
        co_return;
    m_offline = !online;
    Q_EMIT offlineChanged();
}

void AppConnectivityGateModel::openOfflineMode()
{
    Navigator::instance()->push(Routes::offlineMode, {{QStringLiteral("showDownloads"), true}});
}
