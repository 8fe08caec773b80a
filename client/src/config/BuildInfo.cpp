/*
 * Turns the build's deployment strings into a version name and a number.
 */
#include "config/BuildInfo.h"

#include "config/DeploymentSettings.h"

namespace BuildInfo {

QString versionName()
{
    return QString::fromUtf8(Deployment::versionName);
}

int buildNumber()
{
    bool ok = false;
    const int number = QString::fromUtf8(Deployment::buildNumber).toInt(&ok);
    // "12a" or an empty string fails toInt and gives 0.
    return ok ? number : 0;
}

} // namespace BuildInfo
