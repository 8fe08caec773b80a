/*
 * Keeps a built-in address and an optional override; an empty override counts as none, so value
 * falls back to the built-in one.
 */
#include "config/BaseUrlSetting.h"

#include "config/UrlPolicy.h"

#include <QUrl>

BaseUrlSetting::BaseUrlSetting(QString builtIn)
    : m_builtIn(std::move(builtIn))
{}

QString BaseUrlSetting::value() const
{
    return m_configured.isEmpty() ? m_builtIn : m_configured;
}

bool BaseUrlSetting::set(const QString &url)
{
    if (!isAcceptable(url))
        return false;
    QString base = url;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    m_configured = base;
    return true;
}

void BaseUrlSetting::reset()
{
    m_configured.clear();
}

bool BaseUrlSetting::isAcceptable(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    return !parsed.hasQuery() && !parsed.hasFragment() && UrlPolicy::allowsFetching(parsed);
}
