#pragma once

#include "mail/MailMessage.h"

#include <QObject>
#include <QString>

class Database;

// Where every area sends mail: codes, consent links, certificates, mentors' answers. A message
// is rendered and stored in the database's outbox, inside the caller's transaction when one is
// open, so it leaves exactly when the change that caused it is committed; MailSender delivers
// it off the request path.
class MailQueue final : public QObject
{
    Q_OBJECT

public:
    MailQueue(const Database &database, QString fromAddress, QObject *parent = nullptr);

    // message.to must be a deliverable address (mail/MailAddress.h); throws DatabaseError.
    void enqueue(const MailMessage &message);

Q_SIGNALS:
    void queued();

private:
    const Database &m_database;
    QString m_fromAddress;
};
