/*
 * Turns one lesson object from the server into a LessonRecord and derives the texts and icon a
 * lesson row shows from it. fromJson reads each field once with its default. subtitle, badgeIcon,
 * kindLabel and completeButtonLabel then work only on the stored fields. The last three choose
 * their text through byKind, which maps the lesson kind to one of five values.
 */
#include "screens/education/LessonRecord.h"

#include "utils/Json.h"

namespace {

// Returns the text for the four named kinds and the last argument for anything else. This includes
// the default kind "video_lesson" from fromJson, and an empty kind.
QString byKind(const QString &kind, const char *summary, const char *test, const char *trainer,
               const char *reflection, const char *other)
{
    if (kind == QLatin1String("summary"))
        return QString::fromUtf8(summary);
    if (kind == QLatin1String("test"))
        return QString::fromUtf8(test);
    if (kind == QLatin1String("trainer"))
        return QString::fromUtf8(trainer);
    if (kind == QLatin1String("reflection"))
        return QString::fromUtf8(reflection);
    return QString::fromUtf8(other);
}

} // namespace

LessonRecord LessonRecord::fromJson(const QJsonObject &lesson)
{
    LessonRecord record;
    record.json = lesson;
    record.id = Json::lenientInt(lesson.value(QStringLiteral("id")));
    record.courseId = Json::lenientInt(lesson.value(QStringLiteral("course_id")));
    record.quizId = Json::lenientInt(lesson.value(QStringLiteral("quiz_id")));
    record.title = Json::textOr(lesson, QStringLiteral("title"));
    record.description = Json::textOr(lesson, QStringLiteral("description"));
    // A missing or non-text kind becomes "video_lesson", which byKind treats as the plain lesson
    // case.
    record.kind
        = Json::textOr(lesson, QStringLiteral("lesson_kind"), QStringLiteral("video_lesson"));
    record.videoUrl = Json::textOr(lesson, QStringLiteral("video_url"));
    record.unlockMessage = Json::textOr(lesson, QStringLiteral("unlock_message"));
    record.videoWatched = Json::boolIsTrue(lesson, QStringLiteral("video_watched"));
    record.completed = Json::numberIsOne(lesson, QStringLiteral("completed"));
    // The lesson is locked only when the field is a JSON boolean false. A missing field, null, the
    // string "false" or the number 0 all leave it unlocked.
    const QJsonValue unlocked = lesson.value(QStringLiteral("is_unlocked"));
    record.unlocked = !(unlocked.isBool() && !unlocked.toBool());
    record.hasQuiz = Json::boolIsTrue(lesson, QStringLiteral("has_quiz"));
    record.xpReward = Json::intOr(lesson, QStringLiteral("xp_reward"));
    return record;
}

QString LessonRecord::subtitle() const
{
    if (unlocked)
        return description;
    // A locked lesson with no message of its own gets a fixed hint instead of its description.
    return unlockMessage.isEmpty() ? QStringLiteral("Сначала посмотрите предыдущее видео")
                                   : unlockMessage;
}

QString LessonRecord::badgeIcon() const
{
    // The lock is checked first, so a locked lesson shows the lock even if it is completed.
    if (!unlocked)
        return QStringLiteral("lock");
    if (done())
        return QStringLiteral("check");
    return byKind(kind, "summarize", "quiz", "fitness_center", "self_improvement", "play_arrow");
}

QString LessonRecord::kindLabel() const
{
    return byKind(kind, "Резюме", "Тест", "Тренажёр", "Рефлексия", "Урок");
}

QString LessonRecord::completeButtonLabel() const
{
    return byKind(kind, "Резюме просмотрено", "Тест просмотрен", "Тренажёр пройден",
                  "Рефлексия просмотрена", "Видео просмотрено");
}
