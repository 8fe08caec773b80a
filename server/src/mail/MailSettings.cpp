/*
 * Chooses delivery from the settings: an SMTP relay when smtp is set, otherwise the local outbox
 * folder.
 */
#include "mail/MailSettings.h"

#include "mail/OutboxFolder.h"

std::unique_ptr<MailTransport> makeMailTransport(const MailSettings &settings)
{
    if (settings.smtp)
        return std::make_unique<SmtpRelay>(*settings.smtp, settings.fromAddress);
    return std::make_unique<OutboxFolder>(settings.outboxDirectory);
}
