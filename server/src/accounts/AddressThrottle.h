#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <optional>

// Failed sign-ins per client address, whatever e-mails they name: past 20 in ten minutes the
// address waits for the ten minutes to pass. Kept in memory only; it guards the password hashing,
// not the accounts, which the per-e-mail throttle does.
class AddressThrottle
{
public:
    AddressThrottle();

    // Whole seconds before the address may try again, nullopt when it may try now.
    std::optional<int> secondsUntilAllowed(const QString &address) const;
    void recordFailure(const QString &address);

private:
    struct Window
    {
        qint64 startedMs = 0;
        int failures = 0;
    };

    void dropFinishedWindows();

    QElapsedTimer m_clock;
    QHash<QString, Window> m_windows;
};
