#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// One .eml file from the outbox, parsed the way a mail program reads it: headers unfolded and
// their encoded words decoded, base64 parts decoded.
struct MailPart
{
    QHash<QByteArray, QString> headers; // names lower-cased
    QByteArray content;
};

struct MailFile
{
    QString fileName;
    QHash<QByteArray, QString> headers;
    QList<MailPart> parts; // one for a plain message; each part of a multipart one

    QString to() const
    {
        return headers.value("to").remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    }
    QString subject() const { return headers.value("subject"); }
    QString text() const; // the first text/plain part
    QString code() const; // the first six-digit number of the text
    QString link() const; // the first http(s) address of the text

    static MailFile parse(const QByteArray &raw);
};

// The messages in an outbox folder in the order they were queued; temporary files are skipped.
QList<MailFile> readOutbox(const QString &directory);

// Waits, running the event loop, until the folder holds `count` messages to the address, and
// returns the last of them (a default MailFile when they do not come within seconds).
MailFile waitForMail(const QString &directory, const QString &to, int count = 1);
