#include "services/videocache/KeyWriters.h"

#include "utils/WaitUntil.h"

#include <QHash>
#include <QList>

namespace {

class Releases : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void released();
};

// The keys being written, each with the progress listeners of the downloads waiting for it.
QHash<QString, QList<std::function<void(double)>>> &writing()
{
    static QHash<QString, QList<std::function<void(double)>>> keys;
    return keys;
}

Releases &releases()
{
    static Releases notifier;
    return notifier;
}

} // namespace

KeyWriters::Claim::Claim(QString key, bool waited)
    : m_key(std::move(key)),
      m_waited(waited)
{}

KeyWriters::Claim::Claim(Claim &&other) noexcept
    : m_key(std::exchange(other.m_key, QString())),
      m_waited(other.m_waited)
{}

KeyWriters::Claim::~Claim()
{
    if (m_key.isEmpty())
        return;
    writing().remove(m_key);
    Q_EMIT releases().released();
}

void KeyWriters::Claim::report(double fraction) const
{
    // A copy: a listener may end its own wait and so change the list.
    const auto listeners = writing().value(m_key);
    for (const auto &listener : listeners)
        listener(fraction);
}

bool KeyWriters::isWriting(const QString &key)
{
    return writing().contains(key);
}

QCoro::Task<KeyWriters::Claim> KeyWriters::claim(const QString &key,
                                                 std::function<void(double)> onProgress)
{
    bool waited = false;
    // Waiters resume through queued calls, so another one may have taken the key in between:
    // look again after every wake-up.
    while (writing().contains(key)) {
        waited = true;
        if (onProgress)
            writing()[key].append(onProgress);
        co_await waitUntil(&releases(), &Releases::released,
                           [&key] { return !writing().contains(key); });
    }
    writing().insert(key, {});
    co_return Claim(key, waited);
}

#include "KeyWriters.moc"
