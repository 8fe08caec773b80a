#pragma once

#include "mail/MailOutbox.h"

#include <QString>

#include <atomic>

// How a claimed message leaves: into the outbox folder or to an SMTP relay. Runs on the
// sender's thread.
class MailTransport
{
public:
    virtual ~MailTransport() = default;

    // Empty when delivered; otherwise what went wrong, for the log and the queue (never a
    // secret). A transport that can take long gives up soon after stopping turns true.
    virtual QString deliver(const ClaimedMail &mail, const std::atomic<bool> &stopping) = 0;
};
