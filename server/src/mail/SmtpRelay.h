#pragma once

#include "mail/MailTransport.h"

#include <QString>
#include <QUrl>

#include <optional>

struct SmtpSettings
{
    // smtps://host:465 (TLS from the start) or smtp://host:587 (STARTTLS, required unless the
    // relay is on this machine's loopback).
    QUrl url;
    QString user; // empty: no authentication
    QString password; // from the environment or a file, never the command line
};

// Delivery through the operator's SMTP relay with libcurl, one connection a message.
class SmtpRelay final : public MailTransport
{
public:
    SmtpRelay(SmtpSettings settings, QString fromAddress);

    QString deliver(const ClaimedMail &mail, const std::atomic<bool> &stopping) override;

    // nullopt when the URL can be used; otherwise why not, in Russian, for the operator.
    static std::optional<QString> problemWithUrl(const QUrl &url);

private:
    SmtpSettings m_settings;
    QString m_fromAddress;
};
