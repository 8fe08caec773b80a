#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Whether the program may run now: maintenance, a required update, or no network.
class AppStatusInfo
{
    Q_GADGET
    QML_VALUE_TYPE(appStatusInfo)
    Q_PROPERTY(bool maintenance MEMBER maintenance CONSTANT)
    Q_PROPERTY(bool updateRequired MEMBER updateRequired CONSTANT)
    Q_PROPERTY(bool offline MEMBER offline CONSTANT)
    Q_PROPERTY(QString maintenanceMessage MEMBER maintenanceMessage CONSTANT)
    Q_PROPERTY(QString latestVersion MEMBER latestVersion CONSTANT)
    Q_PROPERTY(int latestBuild MEMBER latestBuild CONSTANT)
    Q_PROPERTY(int minBuild MEMBER minBuild CONSTANT)
    Q_PROPERTY(QStringList changelog MEMBER changelog CONSTANT)
    Q_PROPERTY(QString downloadWindows MEMBER downloadWindows CONSTANT)

public:
    static const QString defaultMaintenanceMessage;

    bool maintenance = false;
    bool updateRequired = false;
    bool offline = false;
    QString maintenanceMessage = defaultMaintenanceMessage;
    QString latestVersion;
    int latestBuild = 0;
    int minBuild = 0;
    QStringList changelog;
    QString downloadWindows;

    static AppStatusInfo offlineRecord();
    static AppStatusInfo unreachableRecord();

    // Builds the record from a status answer; fields of the wrong type make it fail
    // (std::nullopt), absent ones take their defaults.
    static std::optional<AppStatusInfo> fromAnswer(const QJsonObject &answer,
                                                   const QString &versionName, int buildNumber);

    bool operator==(const AppStatusInfo &) const = default;
};

class AppStatusService
{
public:
    AppStatusService() = delete;

    static constexpr int cacheSeconds = 120;

    // Never fails: no network gives the offline record, a network without a usable answer
    // the unreachable one. Results are kept for two minutes.
    static QCoro::Task<AppStatusInfo> evaluate();
    static void dropCache();
};
