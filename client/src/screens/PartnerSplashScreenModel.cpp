/*
 * Moves the user off the splash, once. start sets a one-shot flag and launches route, which awaits
 * evaluateAndRoute. evaluateAndRoute waits the start delay and the deferred start, then fetches
 * the app status. For maintenance, a forced update or offline mode it replaces the screen itself
 * and returns false; otherwise it returns the auto-login result. route sends a signed-out user to
 * login, and a signed-in user first flushes the offline progress queue and then goes to the role's
 * home.
 */
#include "screens/PartnerSplashScreenModel.h"

#include "app/DeferredStart.h"
#include "app/Navigator.h"
#include "app/PostAuthNavigator.h"
#include "app/Routes.h"
#include "services/AppStatusService.h"
#include "services/AuthService.h"
#include "services/OfflineProgressQueue.h"
#include "utils/DetachedTask.h"
#include "utils/PropertyAssign.h"

#include <QCoroTimer>
#include <QPointer>

void PartnerSplashScreenModel::setStartDelayMs(int delayMs)
{
    assignProperty(this, m_startDelayMs, delayMs, &PartnerSplashScreenModel::startDelayMsChanged);
}

void PartnerSplashScreenModel::start()
{
    // A second call returns here, so at most one routing task runs for this model.
    if (m_started)
        return;
    m_started = true;
    DetachedTask::start(route(), this);
}

// The gates (maintenance, update, offline) navigate here and leave the splash; otherwise the
// answer is whether a session exists.
QCoro::Task<bool> PartnerSplashScreenModel::evaluateAndRoute()
{
    const QPointer<PartnerSplashScreenModel> self(this);
    // The QPointer, taken before the first suspension, tells each later step whether the model was
    // destroyed meanwhile. With the default of 2500 ms, the status is asked for no sooner than 2.5
    // s after start.
    co_await QCoro::sleepFor(std::chrono::milliseconds(m_startDelayMs));
    // The stored session, read while the splash was on screen, goes with the first request.
    co_await DeferredStart::instance()->finished();
    if (!self || !isShown())
        co_return false;

    const AppStatusInfo status = co_await AppStatusService::evaluate();
    if (!self || !isShown())
        co_return false;
    const QVariantMap statusProperty{{QStringLiteral("status"), QVariant::fromValue(status)}};
    if (status.maintenance) {
        Navigator::instance()->replace(Routes::maintenance, statusProperty);
        co_return false;
    }
    if (status.updateRequired) {
        Navigator::instance()->replace(Routes::forceUpdate, statusProperty);
        co_return false;
    }
    if (status.offline) {
        // Auto-login still runs offline so the offline screen knows whether to show downloads. The
        // navigation is skipped if the splash went away during the attempt.
        const bool signedIn = co_await AuthService::tryAutoLogin();
        if (self && isShown())
            Navigator::instance()->replace(Routes::offlineMode,
                                           {{QStringLiteral("showDownloads"), signedIn}});
        co_return false;
    }
    co_return co_await AuthService::tryAutoLogin();
}

QCoro::Task<> PartnerSplashScreenModel::route()
{
    const QPointer<PartnerSplashScreenModel> self(this);
    bool signedIn = false;
    try {
        signedIn = co_await evaluateAndRoute();
    } catch (...) {
        signedIn = false;
    }
    // A gate that navigated also returned false; only this check keeps that case from being
    // treated as signed out.
    if (!self || !isShown())
        co_return;
    if (!signedIn) {
        Navigator::instance()->replace(Routes::login);
        co_return;
    }
    // Watch progress queued while offline reaches the server before anything else happens.
    co_await OfflineProgressQueue::flush();
    if (!self || !isShown())
        co_return;
    PostAuthNavigator::openForRole();
}
