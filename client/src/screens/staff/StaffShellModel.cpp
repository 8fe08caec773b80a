#include "screens/staff/StaffShellModel.h"

#include "app/Navigator.h"
#include "app/Routes.h"
#include "services/AuthService.h"
#include "utils/Json.h"

#include <QPointer>

// Shows which staff member is signed in and signs them out. Both texts are read once at
// construction: the heading is the route title of the super-admin or the social-worker shell,
// depending on the role, and the name is display_name of the current user, empty when there is
// none.
StaffShellModel::StaffShellModel(QObject *parent)
    : ScreenModel(parent),
      m_heading(Routes::title(AuthService::isSuperAdmin() ? Routes::superAdminShell
                                                          : Routes::socialWorkerShell)),
      m_displayName(Json::textOr(AuthService::currentUser().value_or(QJsonObject{}),
                                 QStringLiteral("display_name")))
{}

void StaffShellModel::signOut()
{
    startOperation([this] { return runSignOut(); });
}

QCoro::Task<> StaffShellModel::runSignOut()
{
    // The QPointer tells whether the model was destroyed while logout was awaited.
    const QPointer<StaffShellModel> self(this);
    co_await AuthService::logout();
    // The session is gone whatever happened meanwhile; only a screen still shown leads away.
    if (!self || !isShown())
        co_return;
    Navigator::instance()->clearAndShow(Routes::login);
}
