#include "accounts/AddressThrottle.h"

namespace {

constexpr int failuresPerWindow = 20;
constexpr qint64 windowMs = 10 * 60 * 1000;
// Beyond this many addresses remembered, finished windows are dropped before adding another.
constexpr qsizetype addressesBeforeCleanup = 4096;

} // namespace

AddressThrottle::AddressThrottle()
{
    m_clock.start();
}

std::optional<int> AddressThrottle::secondsUntilAllowed(const QString &address) const
{
    const auto window = m_windows.constFind(address);
    if (window == m_windows.cend() || window->failures < failuresPerWindow)
        return std::nullopt;
    const qint64 leftMs = window->startedMs + windowMs - m_clock.elapsed();
    if (leftMs <= 0)
        return std::nullopt;
    return int((leftMs + 999) / 1000);
}

void AddressThrottle::recordFailure(const QString &address)
{
    if (m_windows.size() >= addressesBeforeCleanup)
        dropFinishedWindows();
    Window &window = m_windows[address];
    if (window.failures == 0 || m_clock.elapsed() - window.startedMs >= windowMs)
        window = Window{m_clock.elapsed(), 0};
    ++window.failures;
}

void AddressThrottle::dropFinishedWindows()
{
    const qint64 now = m_clock.elapsed();
    m_windows.removeIf(
        [now](const auto &entry) { return now - entry.value().startedMs >= windowMs; });
}
