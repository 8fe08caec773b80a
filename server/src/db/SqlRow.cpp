/*
 * Reads each column from whatever row the referenced Qt query currently stands on, so the query
 * must outlive the QueryRow.
 */
#include "db/SqlRow.h"

#include <QSqlQuery>
#include <QVariant>

bool QueryRow::isNull(int column) const
{
    return m_query.isNull(column);
}

qint64 QueryRow::integer(int column) const
{
    return m_query.value(column).toLongLong();
}

QString QueryRow::text(int column) const
{
    return m_query.value(column).toString();
}
