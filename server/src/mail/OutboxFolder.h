#pragma once

#include "mail/MailTransport.h"

// Delivery for a server without a relay (the local default, and tests): each message becomes
// <created>-<id>.eml in one folder, readable by the server's user only, written to a temporary
// file and renamed into place, so a reader never sees half a message. The name depends only on
// the message: delivering it again replaces the file instead of adding a second one.
class OutboxFolder final : public MailTransport
{
public:
    explicit OutboxFolder(QString directory);

    QString deliver(const ClaimedMail &mail, const std::atomic<bool> &stopping) override;

    static QString fileNameFor(const ClaimedMail &mail);

private:
    QString m_directory;
};
