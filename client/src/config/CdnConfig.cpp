/*
 * One BaseUrlSetting made on first use from the deployment's video address; each method forwards
 * to it, as the API address does.
 */
#include "config/CdnConfig.h"

#include "config/BaseUrlSetting.h"
#include "config/DeploymentSettings.h"

namespace {

BaseUrlSetting &setting()
{
    static BaseUrlSetting url(QString::fromUtf8(Deployment::cdnBaseUrl));
    return url;
}

} // namespace

QString CdnConfig::baseUrl()
{
    return setting().value();
}

bool CdnConfig::setBaseUrl(const QString &url)
{
    return setting().set(url);
}

void CdnConfig::reset()
{
    setting().reset();
}
