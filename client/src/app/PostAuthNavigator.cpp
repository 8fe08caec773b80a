#include "app/PostAuthNavigator.h"

#include "app/Navigator.h"
#include "app/Routes.h"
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
    Navigator::instance()->clearAndShow(done ? Routes::mainShell : Routes::mascotOnboarding);
}

QCoro::Task<> PostAuthNavigator::openForRole(const ScreenModel *caller)
{
    auto *navigator = Navigator::instance();
    if (AuthService::isSuperAdmin())
        navigator->replace(Routes::superAdminShell);
    else if (AuthService::isSocialWorker())
        navigator->replace(Routes::socialWorkerShell);
    else
        co_await open(caller);
}
