#pragma once

#include "app/ScreenModel.h"
#include "services/AppStatusService.h"

#include <QStringList>

// The forced-update gate: tells what is new and hands the installer address to the browser.
class ForceUpdateScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppStatusInfo status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(QString headline READ headline NOTIFY statusChanged)
    Q_PROPERTY(QStringList changelogLines READ changelogLines NOTIFY statusChanged)

public:
    using ScreenModel::ScreenModel;

    static constexpr int changelogLimit = 5;

    AppStatusInfo status() const { return m_status; }
    void setStatus(const AppStatusInfo &status);

    QString headline() const;
    QStringList changelogLines() const;

    // Opens the download address in the browser; does nothing when there is none or the
    // system cannot open it.
    Q_INVOKABLE void download();

Q_SIGNALS:
    void statusChanged();

private:
    AppStatusInfo m_status;
};
