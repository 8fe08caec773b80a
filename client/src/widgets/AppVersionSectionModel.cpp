/*
 * Builds the version card from the installed build and the status the backend reports. load() runs
 * runLoad() detached, and runLoad() replaces the whole card and emits one changed() for all four
 * properties. describe is static and pure, so a card can be built from any name, number and
 * status.
 */
#include "widgets/AppVersionSectionModel.h"

#include "config/BuildInfo.h"
#include "utils/DetachedTask.h"

#include <QPointer>

AppVersionSectionModel::Card AppVersionSectionModel::describe(const QString &versionName,
                                                              int buildNumber,
                                                              const AppStatusInfo &status)
{
    Card card;
    card.installed
        = versionName + QStringLiteral(" (") + QString::number(buildNumber) + QLatin1Char(')');
    // With no announced version, available stays empty and isCurrent stays false.
    if (!status.latestVersion.isEmpty()) {
        card.available = status.latestVersion + QStringLiteral(" (")
            + QString::number(status.latestBuild) + QLatin1Char(')');
        // Whole names are compared, so 1.1 is not taken for 1.10; a newer build of the same
        // version is not announced as an update.
        card.isCurrent = status.latestVersion == versionName;
    }
    // mid caps the list at changelogLimit entries: ten entries give the first six, and fewer are
    // kept whole.
    for (const QString &item : status.changelog.mid(0, changelogLimit))
        card.changelogLines.append(QStringLiteral("• ") + item);
    return card;
}

void AppVersionSectionModel::load()
{
    DetachedTask::start(runLoad(), this);
}

QCoro::Task<> AppVersionSectionModel::runLoad()
{
    const QPointer<AppVersionSectionModel> self(this);
    const AppStatusInfo status = co_await AppStatusService::evaluate();
    // The object may be destroyed while the status is awaited; returning here keeps m_card from
    // being written after that.
    if (!self)
        co_return;
    m_card = describe(BuildInfo::versionName(), BuildInfo::buildNumber(), status);
    Q_EMIT changed();
}
