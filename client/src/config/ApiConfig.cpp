#include "config/ApiConfig.h"

#include "config/DeploymentSettings.h"

#include <QHostAddress>
#include <QUrl>

namespace {

QString &configuredBaseUrl()
{
    static QString url;
    return url;
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString withoutTrailingSlash(QString url)
{
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

} // namespace

QString ApiConfig::defaultBaseUrl()
{
    return QString::fromUtf8(Deployment::apiBaseUrl);
}

QString ApiConfig::baseUrl()
{
    return configuredBaseUrl().isEmpty() ? defaultBaseUrl() : configuredBaseUrl();
}

bool ApiConfig::isAcceptable(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty() || parsed.hasQuery() || parsed.hasFragment())
        return false;
    if (parsed.scheme() == QLatin1String("https"))
        return true;
    return parsed.scheme() == QLatin1String("http") && isLoopbackHost(parsed.host());
}

bool ApiConfig::setBaseUrl(const QString &url)
{
    if (!isAcceptable(url))
        return false;
    configuredBaseUrl() = withoutTrailingSlash(url);
    return true;
}

void ApiConfig::reset()
{
    configuredBaseUrl().clear();
}
