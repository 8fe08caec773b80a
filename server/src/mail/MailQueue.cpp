#include "mail/MailQueue.h"

#include "mail/MailAddress.h"
#include "mail/MailOutbox.h"
#include "mail/MimeMessage.h"

#include <QDateTime>

#include <stdexcept>

MailQueue::MailQueue(const Database &database, QString fromAddress, QObject *parent)
    : QObject(parent),
      m_database(database),
      m_fromAddress(std::move(fromAddress))
{}

void MailQueue::enqueue(const MailMessage &message)
{
    // Callers validate what people typed; this guards the headers against a caller that did not.
    if (!isDeliverableAddress(message.to))
        throw std::invalid_argument("mail to an address that cannot go into a header");
    MailOutbox(m_database)
        .add(message.to,
             renderMimeMessage(message, QStringLiteral("Тивола"), m_fromAddress,
                               QDateTime::currentDateTimeUtc()));
    Q_EMIT queued();
}
