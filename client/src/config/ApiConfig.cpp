/*
 * Backs the API address with one BaseUrlSetting, made on first use from the build's deployment
 * value; each static method forwards to it, so an address given to setBaseUrl holds until reset.
 */
#include "config/ApiConfig.h"

#include "config/BaseUrlSetting.h"
#include "config/DeploymentSettings.h"

namespace {

BaseUrlSetting &setting()
{
    static BaseUrlSetting url(QString::fromUtf8(Deployment::apiBaseUrl));
    return url;
}

} // namespace

QString ApiConfig::defaultBaseUrl()
{
    return setting().builtIn();
}

QString ApiConfig::baseUrl()
{
    return setting().value();
}

bool ApiConfig::isAcceptable(const QString &url)
{
    return BaseUrlSetting::isAcceptable(url);
}

bool ApiConfig::setBaseUrl(const QString &url)
{
    return setting().set(url);
}

void ApiConfig::reset()
{
    setting().reset();
}
