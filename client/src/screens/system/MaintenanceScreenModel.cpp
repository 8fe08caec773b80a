/*
 * Lets the maintenance screen retry by forgetting the cached status and reopening the splash.
 */
#include "screens/system/MaintenanceScreenModel.h"

#include "app/Navigator.h"
#include "app/Routes.h"
#include "services/AppStatusService.h"

void MaintenanceScreenModel::checkAgain()
{
    AppStatusService::dropCache();
    Navigator::instance()->replace(Routes::partnerSplash);
}
