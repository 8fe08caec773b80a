/*
 * Answers whether the internet can be reached by opening TCP connections to a list of host:port
 * targets in order, stopping at the first that opens. The targets and the per-connection time
 * limit live in one shared State. It is filled from the deployment settings on first use and can
 * be replaced through the setters or rebuilt by reset.
 */
#include "services/ConnectivityService.h"

#include "config/DeploymentSettings.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QTcpSocket>

namespace {

struct State
{
    QList<ConnectivityService::Target> targets;
    std::chrono::milliseconds connectTimeLimit{Deployment::connectivityConnectTimeoutMs};
    bool configured = false;
};

State &state()
{
    static State s;
    // The flag is set before parsing so that parsing runs once. A malformed setting leaves the
    // list empty and hasInternet then answers false. reset assigns a fresh State, so the next call
    // parses again.
    if (!s.configured) {
        s.configured = true;
        ConnectivityService::parseTargets(QString::fromUtf8(Deployment::connectivityProbes),
                                          &s.targets);
    }
    return s;
}

// Waits for the connection to open or fail, whichever comes first; a refused connection
// answers at once instead of waiting out the time limit.
QCoro::Task<bool> canConnect(const ConnectivityService::Target &target,
                             std::chrono::milliseconds limit)
{
    QTcpSocket socket;
    QElapsedTimer elapsed;
    elapsed.start();
    socket.connectToHost(target.host, target.port);
    while (socket.state() != QAbstractSocket::ConnectedState
           && socket.state() != QAbstractSocket::UnconnectedState) {
        // Recomputed on each pass because the socket wakes the loop at every state change (lookup,
        // connecting). For example, with a 3000 ms limit and 1200 ms already spent, the next wait
        // lasts at most 1800 ms.
        const auto remaining = limit - std::chrono::milliseconds(elapsed.elapsed());
        if (remaining <= std::chrono::milliseconds::zero())
            break;
        const auto changed = co_await qCoro(&socket, &QAbstractSocket::stateChanged, remaining);
        // No state change within the remaining time counts as a time-out.
        if (!changed)
            break;
    }
    const bool connected = socket.state() == QAbstractSocket::ConnectedState;
    // Closes at once, without a graceful disconnect, since only the fact of connecting mattered.
    socket.abort();
    co_return connected;
}

} // namespace

bool ConnectivityService::parseTargets(const QString &text, QList<Target> *targets)
{
    QList<Target> parsed;
    for (const QString &entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Splitting at the last colon lets the host part contain colons. A missing colon, or one
        // at position 0 (empty host), rejects the whole text.
        const qsizetype colon = entry.lastIndexOf(QLatin1Char(':'));
        if (colon <= 0)
            return false;
        bool ok = false;
        const uint port = entry.mid(colon + 1).trimmed().toUInt(&ok);
        const QString host = entry.left(colon).trimmed();
        // Ports must be 1 to 65535, and any bad entry fails the whole parse.
        if (!ok || port == 0 || port > 65535 || host.isEmpty())
            return false;
        parsed.append({host, static_cast<quint16>(port)});
    }
    // On any failure the caller's list is left untouched.
    if (parsed.isEmpty())
        return false;
    *targets = parsed;
    return true;
}

QCoro::Task<bool> ConnectivityService::hasInternet()
{
    // A copy, so setTargets called while a probe is suspended does not change the list being
    // walked.
    const QList<Target> probeTargets = state().targets;
    const auto limit = state().connectTimeLimit;
    for (const Target &target : probeTargets) {
        // Probes run one after another, so with no connectivity the wait can reach the number of
        // targets times the limit.
        const bool connected = co_await canConnect(target, limit);
        if (connected)
            co_return true;
    }
    co_return false;
}

QList<ConnectivityService::Target> ConnectivityService::targets()
{
    return state().targets;
}

void ConnectivityService::setTargets(const QList<Target> &targets)
{
    state().targets = targets;
}

std::chrono::milliseconds ConnectivityService::connectTimeLimit()
{
    return state().connectTimeLimit;
}

void ConnectivityService::setConnectTimeLimit(std::chrono::milliseconds limit)
{
    state().connectTimeLimit = limit;
}

void ConnectivityService::reset()
{
    state() = State{};
}
