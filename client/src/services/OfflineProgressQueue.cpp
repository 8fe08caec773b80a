#include "services/OfflineProgressQueue.h"

namespace {

OfflineProgressQueue::FlushHandler &handler()
{
    static OfflineProgressQueue::FlushHandler h;
    return h;
}

} // namespace

QCoro::Task<> OfflineProgressQueue::flush()
{
    // A copy, so that replacing the handler meanwhile cannot pull it from under a running flush.
    const FlushHandler send = handler();
    if (!send)
        co_return;
    try {
        co_await send();
    } catch (...) {
        // Nothing to report: the progress stays queued and the next flush tries again.
    }
}

void OfflineProgressQueue::setFlushHandler(FlushHandler h)
{
    handler() = std::move(h);
}
