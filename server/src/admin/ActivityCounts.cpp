/*
 * Counts user activity from a fixed list of tables. sources pairs each output field with a table
 * and a row condition, and totals pairs each figure with a whole COUNT query. forUser runs one
 * count per source for a single user, forEveryone runs one grouped count per source for all users,
 * and statistics runs each total. Both lists are built once and kept in function-local statics.
 */
#include "admin/ActivityCounts.h"

#include "db/Database.h"

#include <QSqlQuery>

namespace ActivityCounts {

const QList<ActivitySource> &sources()
{
    static const QList<ActivitySource> list{
        {QStringLiteral("lessons_completed"), QStringLiteral("Уроки пройдено"),
         QStringLiteral("lesson_progress"), QStringLiteral("completed_at IS NOT NULL")},
        {QStringLiteral("themes_completed"), QStringLiteral("Тем завершено"),
         QStringLiteral("theme_progress"), QStringLiteral("completed_at IS NOT NULL")},
        {QStringLiteral("quizzes_passed"), QStringLiteral("Тестов пройдено"),
         QStringLiteral("quiz_rewards"), QStringLiteral("1 = 1")},
        {QStringLiteral("mood_entries"), QStringLiteral("Записей в дневнике"),
         QStringLiteral("mood_entries"), QStringLiteral("1 = 1")},
        {QStringLiteral("forum_posts"), QStringLiteral("Тем на форуме"),
         QStringLiteral("forum_posts"), QStringLiteral("1 = 1")},
        {QStringLiteral("forum_comments"), QStringLiteral("Комментариев на форуме"),
         QStringLiteral("forum_comments"), QStringLiteral("1 = 1")},
    };
    return list;
}

const QList<TotalSource> &totals()
{
    static const QList<TotalSource> list{
        {QStringLiteral("users_total"), QStringLiteral("SELECT COUNT(*) FROM users")},
        {QStringLiteral("users_teen"),
         QStringLiteral("SELECT COUNT(*) FROM users WHERE role = 'teen'")},
        {QStringLiteral("users_parent"),
         QStringLiteral("SELECT COUNT(*) FROM users WHERE role = 'parent'")},
        {QStringLiteral("lessons_completed_total"),
         QStringLiteral("SELECT COUNT(*) FROM lesson_progress WHERE completed_at IS NOT NULL")},
    };
    return list;
}

QJsonObject forUser(const Database &database, qint64 userId)
{
    QJsonObject counts;
    for (const ActivitySource &source : sources()) {
        // The table and condition are pasted into the SQL while userId is bound. Every field gets
        // a key, with 0 when nothing matches.
        const qint64 count
            = database.read(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE user_id = ? AND (%2)")
                                .arg(source.table, source.condition),
                            {userId}, [](QSqlQuery &query) {
                                return query.next() ? query.value(0).toLongLong() : 0;
                            });
        counts.insert(source.field, count);
    }
    return counts;
}

QHash<QString, QHash<qint64, qint64>> forEveryone(const Database &database)
{
    QHash<QString, QHash<qint64, qint64>> counts;
    for (const ActivitySource &source : sources()) {
        // Indexing with operator[] creates the field's entry even when no rows come back, so every
        // field is present; users without rows are absent from the inner hash.
        QHash<qint64, qint64> &byUser = counts[source.field];
        database.read(QStringLiteral("SELECT user_id, COUNT(*) FROM %1 WHERE (%2) GROUP BY user_id")
                          .arg(source.table, source.condition),
                      {}, [&byUser](QSqlQuery &query) {
                          // The rows are gathered into byUser through the capture; each row is one
                          // user id and its count.
                          while (query.next())
                              byUser.insert(query.value(0).toLongLong(),
                                            query.value(1).toLongLong());
                          return 0;
                      });
    }
    return counts;
}

QJsonObject statistics(const Database &database)
{
    QJsonObject figures;
    for (const TotalSource &total : totals()) {
        // Each total is a single COUNT; an empty result is stored as 0.
        figures.insert(total.field, database.read(total.countSql, {}, [](QSqlQuery &query) {
            return query.next() ? query.value(0).toLongLong() : qint64(0);
        }));
    }
    return figures;
}

} // namespace ActivityCounts
