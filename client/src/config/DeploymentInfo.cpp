#include "config/DeploymentInfo.h"

#include "config/DeploymentSettings.h"

QString DeploymentInfo::contactEmail()
{
    return QString::fromUtf8(Deployment::contactEmail).trimmed();
}

QString DeploymentInfo::consultationPhone()
{
    return QString::fromUtf8(Deployment::consultationPhone).trimmed();
}

QString DeploymentInfo::portalName()
{
    return QString::fromUtf8(Deployment::portalName).trimmed();
}

QString DeploymentInfo::fundingText()
{
    return QString::fromUtf8(Deployment::fundingText).trimmed();
}
