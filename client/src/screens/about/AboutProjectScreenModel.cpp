/*
 * Opens a mailto link to the deployment's contact address; when no handler accepts it, the address
 * is shown as a message instead.
 */
#include "screens/about/AboutProjectScreenModel.h"

#include "app/Navigator.h"
#include "config/DeploymentInfo.h"
#include "utils/ExternalHandlers.h"

void AboutProjectScreenModel::writeToContact()
{
    const QString address = DeploymentInfo::contactEmail();
    if (!ExternalHandlers::open(QUrl(QStringLiteral("mailto:") + address)))
        Navigator::instance()->showMessage(QStringLiteral("E-mail: ") + address);
}
