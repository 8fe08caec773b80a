#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A file sent along with a message (a certificate, an export).
struct MailAttachment
{
    QString fileName;
    QByteArray contentType; // "application/pdf"
    QByteArray content;
};

// What an area hands to MailQueue: one recipient, a plain-text body, any files.
struct MailMessage
{
    QString to; // an address isDeliverableAddress() accepts
    QString subject;
    QString text;
    QList<MailAttachment> attachments;
};
