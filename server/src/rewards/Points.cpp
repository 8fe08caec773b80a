/*
 * Computes a user's standing from stored rows each time it is asked. Earned points are one UNION
 * ALL query over the earnedPoints tables, spent points are the sum of shop purchase costs, and XP
 * is the sum of lesson XP. standingFor then turns the XP into a level and the XP gathered within
 * it.
 */
#include "rewards/Points.h"

#include "db/Database.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

struct PointSource
{
    const char *table;
    const char *column; // the points one row granted
};

// Every table in which an area grants points, keyed by user_id. Add a source here.
constexpr PointSource earnedPoints[] = {
    {"lesson_progress", "points_earned"},
    {"quiz_rewards", "points_earned"},
    {"emotion_practice_rewards", "points"},
};

qint64 firstNumber(QSqlQuery &query)
{
    // An empty result gives 0, and the COALESCE in each query already makes the sum 0 when no rows
    // match.
    return query.next() ? query.value(0).toLongLong() : 0;
}

QString earnedStatement()
{
    // The names are the constants above, never input: only the user's id is bound.
    QStringList parts;
    for (const PointSource &source : earnedPoints) {
        parts.append(QStringLiteral("SELECT %1 AS points FROM %2 WHERE user_id = ?")
                         .arg(QLatin1StringView(source.column), QLatin1StringView(source.table)));
    }
    return QStringLiteral("SELECT COALESCE(SUM(points), 0) FROM (%1) AS granted")
        .arg(parts.join(QStringLiteral(" UNION ALL ")));
}

} // namespace

namespace Points {

Standing standingFor(qint64 pointsBalance, qint64 xp)
{
    Standing standing;
    standing.points = pointsBalance;
    standing.xp = std::max<qint64>(xp, 0);
    const qint64 reached = standing.xp / xpPerLevel + 1;
    standing.level = int(std::min<qint64>(reached, maxLevel));
    // 250 XP gives level 3 with 50 XP in it. 9950 XP reaches level 100, stays there, and has
    // xpInLevel 0.
    standing.xpInLevel = standing.level < maxLevel ? int(standing.xp % xpPerLevel) : 0;
    return standing;
}

qint64 earned(const Database &database, qint64 userId)
{
    // Built once, since the statement depends only on the constant table list.
    static const QString statement = earnedStatement();
    // One copy of the user's id for each placeholder, as every UNION ALL branch binds its own.
    const QVariantList ids(qsizetype(std::size(earnedPoints)), userId);
    return database.read(statement, ids, firstNumber);
}

qint64 spent(const Database &database, qint64 userId)
{
    return database.read(
        QStringLiteral("SELECT COALESCE(SUM(cost), 0) FROM shop_purchases WHERE user_id = ?"),
        {userId}, firstNumber);
}

qint64 experience(const Database &database, qint64 userId)
{
    return database.read(
        QStringLiteral("SELECT COALESCE(SUM(xp_earned), 0) FROM lesson_progress WHERE user_id = ?"),
        {userId}, firstNumber);
}

Standing standingOf(const Database &database, qint64 userId)
{
    return standingFor(earned(database, userId) - spent(database, userId),
                       experience(database, userId));
}

} // namespace Points
