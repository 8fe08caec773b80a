#include "learning/ProgressStore.h"

#include "db/Database.h"
#include "db/StoredTime.h"
#include "learning/ProgrammeClock.h"

#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>

namespace {

QString pathName(CompletionPath path)
{
    switch (path) {
    case CompletionPath::Step:
        return QStringLiteral("step");
    case CompletionPath::Video:
        return QStringLiteral("video");
    case CompletionPath::MarkWatched:
        return QStringLiteral("mark_watched");
    case CompletionPath::External:
        return QStringLiteral("external");
    }
    return {};
}

bool hasRow(QSqlQuery &query)
{
    return query.next();
}

int firstNumber(QSqlQuery &query)
{
    query.next();
    return query.value(0).toInt();
}

} // namespace

ProgressStore::ProgressStore(const Database &database)
    : m_database(database)
{}

LearnerProgress ProgressStore::learner(qint64 userId, Audience audience) const
{
    enum RowKind { Clock, Lesson, FinishedTheme };
    const QString sql
        = QStringLiteral(
              "SELECT 0, 0, 0, 0, 0, 0, 0, %1 "
              "UNION ALL SELECT 1, p.lesson_id, CASE WHEN p.started_at IS NULL THEN 0 ELSE 1 END, "
              "p.furthest_second, p.duration_seconds, "
              "CASE WHEN p.video_watched_at IS NULL THEN 0 ELSE 1 END, "
              "CASE WHEN p.completed_at IS NULL THEN 0 ELSE 1 END, NULL, NULL FROM lesson_progress "
              "p "
              "JOIN lessons l ON l.id = p.lesson_id JOIN courses c ON c.id = l.course_id "
              "WHERE p.user_id = ? AND c.audience = ? "
              "UNION ALL SELECT 2, t.course_id, 0, 0, 0, 0, 0, t.completed_at, NULL FROM "
              "theme_progress t "
              "JOIN courses c ON c.id = t.course_id "
              "WHERE t.user_id = ? AND c.audience = ? AND t.completed_at IS NOT NULL")
              .arg(ProgrammeClock::nowColumns(m_database.dialect()));
    const QString audienceText = audienceName(audience);
    return m_database.readPrepared(
        sql, {userId, audienceText, userId, audienceText}, [](QSqlQuery &query) {
            LearnerProgress learner;
            while (query.next()) {
                switch (query.value(0).toInt()) {
                case Clock:
                    learner.now = ProgrammeClock::nowOf(query.value(7), query.value(8));
                    break;
                case Lesson:
                    learner.lessons.insert(
                        query.value(1).toLongLong(),
                        LessonProgress{query.value(2).toBool(), query.value(3).toInt(),
                                       query.value(4).toInt(), query.value(5).toBool(),
                                       query.value(6).toBool()});
                    break;
                case FinishedTheme:
                    learner.finishedThemes.insert(query.value(1).toLongLong(),
                                                  fromStoredTime(query.value(7).toString()));
                    break;
                }
            }
            return learner;
        });
}

void ProgressStore::markStarted(qint64 userId, qint64 lessonId, const QDateTime &now) const
{
    m_database.run(QStringLiteral("INSERT INTO lesson_progress (user_id, lesson_id, started_at) "
                                  "VALUES (?, ?, ?) ON CONFLICT (user_id, lesson_id) DO UPDATE "
                                  "SET started_at = COALESCE(lesson_progress.started_at, "
                                  "excluded.started_at)"),
                   {userId, lessonId, storedTime(now)});
}

QList<WatchedPosition> ProgressStore::recordPositions(const QList<PositionReport> &reports) const
{
    // Rows are written in one order by every instance, so two groups sharing learners wait for
    // each other instead of deadlocking (PostgreSQL locks each row until the commit). Stable, so
    // a learner's reports on one lesson stay in the order they arrived.
    QList<qsizetype> order(reports.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&reports](qsizetype a, qsizetype b) {
        return std::pair(reports.at(a).userId, reports.at(a).lessonId)
            < std::pair(reports.at(b).userId, reports.at(b).lessonId);
    });

    // A learner's reports on one lesson in the same group become one row, since one statement
    // may change a row only once: the furthest of their positions, the length the last one
    // gives, the moment of the first.
    using Key = std::pair<qint64, qint64>;
    QList<PositionReport> rows;
    for (const qsizetype index : std::as_const(order)) {
        const PositionReport &report = reports.at(index);
        if (!rows.isEmpty() && rows.last().userId == report.userId
            && rows.last().lessonId == report.lessonId) {
            PositionReport &row = rows.last();
            row.second = std::max(row.second, report.second);
            row.durationSeconds = report.durationSeconds;
            row.now = std::min(row.now, report.now);
        } else {
            rows.append(report);
        }
    }

    // A round trip per report made the group's write, on PostgreSQL, a string of waits for the
    // database's process and back; the rows now go in one statement. Only a group larger than
    // one statement holds needs a transaction of its own. Each group size is a statement of its
    // own, prepared once on the writing connection: at most rowsPerStatement of them.
    constexpr qsizetype rowsPerStatement = 100; // 500 bound values, within every SQLite's limit
    std::optional<Transaction> transaction;
    if (rows.size() > rowsPerStatement)
        transaction.emplace(m_database);
    std::map<Key, WatchedPosition> stored;
    for (qsizetype first = 0; first < rows.size(); first += rowsPerStatement) {
        const qsizetype count = std::min(rowsPerStatement, rows.size() - first);
        QStringList placeholders(count, QStringLiteral("(?, ?, ?, ?, ?)"));
        QVariantList values;
        values.reserve(count * 5);
        for (qsizetype i = first; i < first + count; ++i) {
            const PositionReport &row = rows.at(i);
            values << row.userId << row.lessonId << storedTime(row.now) << row.second
                   << row.durationSeconds;
        }
        // One statement keeps the furthest position whatever order reports arrive in.
        m_database.readPrepared(
            QStringLiteral(
                "INSERT INTO lesson_progress (user_id, lesson_id, started_at, furthest_second, "
                "duration_seconds) VALUES %1 ON CONFLICT (user_id, lesson_id) DO UPDATE SET "
                "started_at = COALESCE(lesson_progress.started_at, excluded.started_at), "
                "furthest_second = CASE WHEN excluded.furthest_second > "
                "lesson_progress.furthest_second THEN excluded.furthest_second ELSE "
                "lesson_progress.furthest_second END, duration_seconds = excluded.duration_seconds "
                "RETURNING user_id, lesson_id, furthest_second, duration_seconds")
                .arg(placeholders.join(QStringLiteral(", "))),
            values, [&stored](QSqlQuery &query) {
                while (query.next()) {
                    stored[Key(query.value(0).toLongLong(), query.value(1).toLongLong())]
                        = WatchedPosition{query.value(2).toInt(), query.value(3).toInt()};
                }
            });
    }
    if (transaction)
        transaction->commit();

    QList<WatchedPosition> positions;
    positions.reserve(reports.size());
    for (const PositionReport &report : reports)
        positions.append(stored.at(Key(report.userId, report.lessonId)));
    return positions;
}

CompletionOutcome ProgressStore::complete(const Completion &completion) const
{
    const QString now = storedTime(completion.now);
    const bool watched = completion.path != CompletionPath::Step;
    const qint64 courseId = completion.lesson.courseId;
    Transaction transaction(m_database);

    // The condition on completed_at makes this the one request that completes the lesson; any
    // other, here or on another instance, waits for the row and then finds it completed.
    CompletionOutcome outcome;
    outcome.newlyCompleted = m_database.read(
        QStringLiteral(
            "INSERT INTO lesson_progress (user_id, lesson_id, started_at, video_watched_at, "
            "completed_at, completed_via, xp_earned, points_earned) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (user_id, lesson_id) DO UPDATE SET "
            "started_at = COALESCE(lesson_progress.started_at, excluded.started_at), "
            "video_watched_at = COALESCE(lesson_progress.video_watched_at, "
            "excluded.video_watched_at), completed_at = excluded.completed_at, "
            "completed_via = excluded.completed_via, xp_earned = excluded.xp_earned, "
            "points_earned = excluded.points_earned "
            "WHERE lesson_progress.completed_at IS NULL RETURNING lesson_id"),
        {completion.userId, completion.lesson.id, now,
         watched ? QVariant(now) : QVariant(QMetaType::fromType<QString>()), now,
         pathName(completion.path), completion.lesson.xpReward, completion.lesson.pointsReward},
        hasRow);
    if (!outcome.newlyCompleted)
        return outcome;
    outcome.xpEarned = completion.lesson.xpReward;
    outcome.pointsEarned = completion.lesson.pointsReward;

    // Counting in one row serialises the theme's completions: of two lessons finished side by
    // side, exactly one sees the count reach the theme's size.
    const int lessonsDone = m_database.read(
        QStringLiteral("INSERT INTO theme_progress (user_id, course_id, lessons_completed) "
                       "VALUES (?, ?, 1) ON CONFLICT (user_id, course_id) DO UPDATE SET "
                       "lessons_completed = theme_progress.lessons_completed + 1 "
                       "RETURNING lessons_completed"),
        {completion.userId, courseId}, firstNumber);
    if (lessonsDone >= completion.lessonsInTheme) {
        outcome.themeCompleted = m_database.read(
            QStringLiteral("UPDATE theme_progress SET completed_at = ? WHERE user_id = ? AND "
                           "course_id = ? AND completed_at IS NULL RETURNING course_id"),
            {now, completion.userId, courseId}, hasRow);
    }
    if (outcome.themeCompleted) {
        const int themesDone = m_database.read(
            QStringLiteral("SELECT COUNT(*) FROM theme_progress t JOIN courses c "
                           "ON c.id = t.course_id WHERE t.user_id = ? AND c.audience = "
                           "(SELECT audience FROM courses WHERE id = ?) "
                           "AND t.completed_at IS NOT NULL"),
            {completion.userId, courseId}, firstNumber);
        outcome.programmeCompleted = themesDone >= completion.themesInProgramme;
    }
    transaction.commit();
    return outcome;
}
