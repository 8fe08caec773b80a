#pragma once

#include "mail/MailMessage.h"

#include <QString>

// The texts of the mails the accounts area sends.
namespace AccountMails {

MailMessage registrationCode(const QString &to, const QString &displayName, const QString &code);
// consentUrl: the page where the guardian confirms; expiresAt: stored time of the link's end.
MailMessage guardianConsent(const QString &to, const QString &teenName, const QString &teenEmail,
                            const QString &consentUrl, const QString &expiresAt);
MailMessage passwordResetCode(const QString &to, const QString &code);

} // namespace AccountMails
