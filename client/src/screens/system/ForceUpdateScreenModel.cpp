/*
 * Holds the status record the forced-update screen is given and derives the headline and changelog
 * bullets from it. Each setStatus emits statusChanged unconditionally, refreshing all three
 * properties.
 */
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
    // mid(0, changelogLimit) keeps at most five items: 8 entries give 5 bullets, and 2 give 2.
    for (const QString &item : m_status.changelog.mid(0, changelogLimit))
        lines.append(QStringLiteral("• ") + item);
    return lines;
}

void ForceUpdateScreenModel::download()
{
    ExternalHandlers::openWebAddress(QUrl(m_status.downloadWindows));
}
