#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>

// Whether the machine can reach the internet: a TCP connection to well-known hosts
// (public DNS resolvers unless the deployment names others).
class ConnectivityService
{
public:
    ConnectivityService() = delete;

    struct Target
    {
        QString host;
        quint16 port = 0;
        bool operator==(const Target &) const = default;
    };

    // Never fails: any failure is the answer false.
    static QCoro::Task<bool> hasInternet();

    static QList<Target> targets();
    static void setTargets(const QList<Target> &targets);
    static std::chrono::milliseconds connectTimeLimit();
    static void setConnectTimeLimit(std::chrono::milliseconds limit);
    // Back to the deployment's targets and time limit.
    static void reset();

    // "host:port;host:port" → targets; false on any malformed entry.
    static bool parseTargets(const QString &text, QList<Target> *targets);
};
