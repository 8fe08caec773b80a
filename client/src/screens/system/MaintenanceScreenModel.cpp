#include "screens/system/MaintenanceScreenModel.h"

#include "app/Navigator.h"
#include "services/AppStatusService.h"

void MaintenanceScreenModel::checkAgain()
{
    AppStatusService::dropCache();
    Navigator::instance()->replace(QStringLiteral("PartnerSplashScreen"));
}
