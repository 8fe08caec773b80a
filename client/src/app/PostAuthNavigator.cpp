/*
 * Chooses the signed-in user's home by testing super-admin first, then social worker, then
 * onboarding state. The two consoles replace only the top route, while everyone else gets a
 * cleared stack.
 */
#include "app/PostAuthNavigator.h"

#include "app/Navigator.h"
#include "app/Routes.h"
#include "services/AuthService.h"
#include "services/OnboardingService.h"

void PostAuthNavigator::openForRole()
{
    auto *navigator = Navigator::instance();
    if (AuthService::isSuperAdmin())
        navigator->replace(Routes::superAdminShell);
    else if (AuthService::isSocialWorker())
        navigator->replace(Routes::socialWorkerShell);
    else
        navigator->clearAndShow(OnboardingService::isComplete() ? Routes::mainShell
                                                                : Routes::mascotOnboarding);
}
