#pragma once

#include "mail/MailMessage.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The message as it goes over SMTP and into an .eml file: CRLF lines, UTF-8 headers as
// encoded words, every body part in base64 so that any relay carries it unchanged.
// fromAddress and message.to must be deliverable addresses (mail/MailAddress.h).
QByteArray renderMimeMessage(const MailMessage &message, const QString &fromName,
                             const QString &fromAddress, const QDateTime &date);
