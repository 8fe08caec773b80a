#pragma once

#include <QCoroTask>

#include <functional>

// Lesson progress recorded without a network, sent as soon as the network is back. The queue
// itself arrives with offline lessons; until then there is nothing to send.
class OfflineProgressQueue
{
public:
    OfflineProgressQueue() = delete;

    using FlushHandler = std::function<QCoro::Task<>()>;

    // Sends whatever is queued. Never fails: what could not be sent stays for the next flush.
    static QCoro::Task<> flush();

    // What flush() runs; the lesson progress queue installs its sender here. An empty handler
    // (the reset for tests) leaves nothing to send.
    static void setFlushHandler(FlushHandler handler);
};
