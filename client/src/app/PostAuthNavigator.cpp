#include "PostAuthNavigator.h"

#include "Navigator.h"
#include "ScreenModel.h"
#include "services/OnboardingService.h"

#include <QPointer>

QCoro::Task<> PostAuthNavigator::open(const ScreenModel *caller)
{
    const QPointer<const ScreenModel> screen(caller);
    const bool done = co_await OnboardingService::isComplete();
    if (caller && (!screen || !screen->isShown()))
        co_return;
    Navigator::instance()->clearAndShow(done ? QStringLiteral("MainShell") : QStringLiteral("MascotOnboardingScreen"));
}
