#include "app/PostAuthNavigator.h"

#include "app/Navigator.h"
#include "services/AuthService.h"
#include "services/OnboardingService.h"

void PostAuthNavigator::openForRole()
{
    auto *navigator = Navigator::instance();
    if (AuthService::isSuperAdmin())
        navigator->replace(QStringLiteral("SuperAdminShell"));
    else if (AuthService::isSocialWorker())
        navigator->replace(QStringLiteral("SocialWorkerShell"));
    else
        navigator->clearAndShow(OnboardingService::isComplete()
                                    ? QStringLiteral("MainShell")
                                    : QStringLiteral("MascotOnboardingScreen"));
}
