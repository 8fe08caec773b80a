#pragma once

#include "mail/MailTransport.h"
#include "mail/SmtpRelay.h"

#include <QString>

#include <memory>
#include <optional>

struct MailSettings
{
    QString outboxDirectory; // where messages go when no relay is configured
    std::optional<SmtpSettings> smtp;
    QString fromAddress = QStringLiteral("no-reply@demo.tivola.ru");
};

// The relay when one is configured, else the outbox folder.
std::unique_ptr<MailTransport> makeMailTransport(const MailSettings &settings);
