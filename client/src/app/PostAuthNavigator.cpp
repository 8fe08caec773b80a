#include "app/PostAuthNavigator.h"

#include "app/Navigator.h"
#include "app/ScreenModel.h"
#include "services/AuthService.h"
#include "services/OnboardingService.h"

#include <QPointer>

QCoro::Task<> PostAuthNavigator::open(const ScreenModel *caller)
{
    const QPointer<const ScreenModel> screen(caller);
    const bool done = co_await OnboardingService::isComplete();
    if (caller && (!screen || !screen->isShown()))
        co_return;
    Navigator::instance()->clearAndShow(done ? QStringLiteral("MainShell")
                                             : QStringLiteral("MascotOnboardingScreen"));
}

QCoro::Task<> PostAuthNavigator::openForRole(const ScreenModel *caller)
{
    auto *navigator = Navigator::instance();
    if (AuthService::isSuperAdmin())
        navigator->replace(QStringLiteral("SuperAdminShell"));
    else if (AuthService::isSocialWorker())
        navigator->replace(QStringLiteral("SocialWorkerShell"));
    else
        co_await open(caller);
}
