#include "db/StoredTime.h"

QString storedTime(const QDateTime &moment)
{
    return moment.toUTC().toString(Qt::ISODate);
}

QString storedNow()
{
    return storedTime(QDateTime::currentDateTimeUtc());
}

QDateTime fromStoredTime(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODate);
}
