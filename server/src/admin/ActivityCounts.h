#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

class Database;

// What people have done in the programme, counted per user from each area's own table. Every
// area that records activity adds one line to the list in ActivityCounts.cpp; the user detail,
// the participants' export and the engagement levels then count it without further change.
struct ActivitySource
{
    QString field; // the key in the user detail, e.g. "lessons_completed"
    QString heading; // the column heading in exports
    QString table; // a table of this server's own schema with a user_id column
    QString condition; // an SQL condition on that table's rows, our own text
};

// Figures for the statistics screen, each one SQL expression of our own that counts.
struct TotalSource
{
    QString field; // the key in the statistics, e.g. "lessons_completed_total"
    QString countSql;
};

namespace ActivityCounts {

const QList<ActivitySource> &sources();
const QList<TotalSource> &totals();

// Each source's count for one user, keyed by field.
QJsonObject forUser(const Database &database, qint64 userId);
// Each source's counts for every user who has any: field → user id → count.
QHash<QString, QHash<qint64, qint64>> forEveryone(const Database &database);
// The statistics' figures, keyed by field.
QJsonObject statistics(const Database &database);

} // namespace ActivityCounts
