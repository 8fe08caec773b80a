#include "screens/system/ForceUpdateScreenModel.h"

#include "utils/ExternalHandlers.h"

void ForceUpdateScreenModel::setStatus(const AppStatusInfo &status)
{
    m_status = status;
    Q_EMIT statusChanged();
}

QString ForceUpdateScreenModel::headline() const
{
    return QStringLiteral("Вышла версия ") + m_status.latestVersion
        + QStringLiteral(". Обновление обязательно — так все функции работают стабильно.");
}

QStringList ForceUpdateScreenModel::changelogLines() const
{
    QStringList lines;
    for (const QString &item : m_status.changelog.mid(0, changelogLimit))
        lines.append(QStringLiteral("• ") + item);
    return lines;
}

void ForceUpdateScreenModel::download()
{
    // The address comes from the server: only web addresses go to the browser.
    const QUrl url(m_status.downloadWindows);
    if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        ExternalHandlers::open(url);
}
