/*
 * Turns one theme object from the course list into a CourseRecord. It then derives the card's
 * heading, bar fraction and status line, and the reason a tap is refused. fromJson runs once per
 * theme, and the other methods only read the fields it set.
 */
#include "screens/education/CourseRecord.h"

#include "utils/Json.h"

#include <QRegularExpression>

#include <algorithm>

CourseRecord CourseRecord::fromJson(const QJsonObject &course, int position)
{
    CourseRecord record;
    record.id = Json::lenientInt(course.value(QStringLiteral("id"))).value_or(0);
    record.position = position;
    // The two fallbacks differ: `number` falls back to the 1-based position and `orderIndex` to 1.
    // A third card without `order_index` therefore shows "Тема 3" but carries orderIndex 1.
    record.number = Json::intOr(course, QStringLiteral("order_index"), position + 1);
    record.orderIndex = Json::intOr(course, QStringLiteral("order_index"), 1);
    record.title = Json::textOr(course, QStringLiteral("title"));
    record.description = Json::textOr(course, QStringLiteral("description"));
    record.completedLessons = Json::intOr(course, QStringLiteral("completed_lessons"));
    // Steps count videos when `total_videos` is present and lessons otherwise. Done steps likewise
    // fall back to completed lessons.
    record.totalSteps = Json::intOr(course, QStringLiteral("total_videos"),
                                    Json::intOr(course, QStringLiteral("total_lessons")));
    record.doneSteps
        = Json::intOr(course, QStringLiteral("watched_videos"), record.completedLessons);
    record.themeComplete = Json::boolIsTrue(course, QStringLiteral("theme_complete"));
    record.locked = Json::isTrueOrOne(course, QStringLiteral("is_locked"));
    record.unlocked = Json::boolIsTrue(course, QStringLiteral("is_unlocked"));
    record.exclusive = Json::numberIsOne(course, QStringLiteral("is_exclusive"));
    record.unlockMessage = Json::textOr(course, QStringLiteral("unlock_message"));
    return record;
}

QString CourseRecord::heading() const
{
    // Strips a leading "Тема N. " already in the server's title, so "Тема 2. Дружба" does not
    // become "Тема 2. Тема 2. Дружба".
    static const QRegularExpression prefix(QStringLiteral("^Тема \\d+\\.\\s*"));
    QString bare = title;
    bare.remove(prefix);
    return QStringLiteral("Тема %1. %2").arg(number).arg(bare);
}

double CourseRecord::progress() const
{
    if (themeComplete)
        return 1.0;
    // The totalSteps < 1 test avoids dividing by zero. For example, 3 of 4 steps gives 0.75.
    return totalSteps < 1 ? 0.0 : double(doneSteps) / totalSteps;
}

QString CourseRecord::statusLine() const
{
    // Nothing is shown until every step is done, even on a completed theme.
    if (totalSteps < 1 || doneSteps != totalSteps)
        return {};
    if (themeComplete)
        return QStringLiteral("Тема пройдена");
    if (exclusive)
        return QStringLiteral("Лекция завершена!");
    return QStringLiteral("В процессе");
}

QString CourseRecord::closedMessage() const
{
    // `locked` is checked first, so it wins even over `unlocked` and always yields some message.
    if (locked)
        return unlockMessage.isEmpty() ? QStringLiteral("Тема пока закрыта — скоро откроется")
                                       : unlockMessage;
    if (unlocked)
        return {};
    if (!unlockMessage.isEmpty())
        return unlockMessage;
    if (exclusive)
        return QStringLiteral("Купите эту лекцию в магазине наград, чтобы открыть!");
    // Names the previous theme, clamped into 1..99: theme 5 says №4, and theme 1 still says №1.
    return QStringLiteral("Сначала пройди тему №%1").arg(std::clamp(number - 1, 1, 99));
}
