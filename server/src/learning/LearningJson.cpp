/*
 * Turns the judged views and completion outcomes into the records the client reads. Each builder
 * copies fields across under the client's names and keeps the flag types the header fixes. A
 * locked theme or lesson gets an unlock_message, and an unlocked one has none.
 */
#include "learning/LearningJson.h"

namespace {

// The key is left out, not sent empty, when the record is unlocked.
void addUnlockMessage(QJsonObject &record, bool unlocked, const QString &message)
{
    if (!unlocked)
        record.insert(QStringLiteral("unlock_message"), message);
}

// A repeat completion says "already completed" whatever themeCompleted holds; otherwise theme
// completion takes the theme message over the lesson one.
QString completionMessage(const CompletionOutcome &outcome)
{
    if (!outcome.newlyCompleted)
        return QStringLiteral("Урок уже пройден");
    return outcome.themeCompleted ? QStringLiteral("Тема пройдена!")
                                  : QStringLiteral("Урок пройден!");
}

} // namespace

namespace LearningJson {

// total_videos and watched_videos repeat the lesson counts; is_locked comes from comingSoon and
// is_unlocked from unlocked, so the two are not each other's negation.
QJsonObject course(const ThemeView &theme)
{
    const int total = int(theme.lessons.size());
    QJsonObject record{
        {QStringLiteral("id"), theme.content.id},
        {QStringLiteral("title"), theme.content.title},
        {QStringLiteral("description"), theme.content.description},
        {QStringLiteral("order_index"), theme.content.orderIndex},
        {QStringLiteral("total_lessons"), total},
        {QStringLiteral("completed_lessons"), theme.completedLessons},
        // Every lesson is a step of the theme, with a video or without.
        {QStringLiteral("total_videos"), total},
        {QStringLiteral("watched_videos"), theme.completedLessons},
        {QStringLiteral("theme_complete"), theme.finished()},
        {QStringLiteral("is_locked"), theme.comingSoon},
        {QStringLiteral("is_unlocked"), theme.unlocked},
        {QStringLiteral("is_exclusive"), 0},
    };
    addUnlockMessage(record, theme.unlocked, theme.unlockMessage);
    return record;
}

// completed is sent as 0 or 1 and video_watched as a boolean, per the contract; video_stream_url
// is always empty and quiz_id is null when the lesson has no quiz.
QJsonObject lesson(const LessonView &lesson)
{
    const LessonContent &content = lesson.content;
    QJsonObject record{
        {QStringLiteral("id"), content.id},
        {QStringLiteral("course_id"), content.courseId},
        {QStringLiteral("order_index"), content.orderIndex},
        {QStringLiteral("title"), content.title},
        {QStringLiteral("description"), content.description},
        {QStringLiteral("lesson_kind"), content.kind},
        // A file name: the client joins it to its CDN address and the audience's folder.
        {QStringLiteral("video_url"), content.videoFile},
        {QStringLiteral("video_stream_url"), QString()},
        {QStringLiteral("video_watched"), lesson.progress.videoWatched},
        {QStringLiteral("completed"), lesson.progress.completed ? 1 : 0},
        {QStringLiteral("is_unlocked"), lesson.unlocked},
        {QStringLiteral("xp_reward"), content.xpReward},
        {QStringLiteral("points_reward"), content.pointsReward},
        {QStringLiteral("has_quiz"), content.quizId.has_value()},
        {QStringLiteral("quiz_id"),
         content.quizId ? QJsonValue(*content.quizId) : QJsonValue(QJsonValue::Null)},
    };
    addUnlockMessage(record, lesson.unlocked, lesson.unlockMessage);
    return record;
}

// The certificate's id and code appear only once it is issued; printed_available is always false.
QJsonObject ambassador(const Programme &programme,
                       const std::optional<IssuedCertificate> &certificate)
{
    QJsonObject record{
        {QStringLiteral("themes_completed"), programme.themesFinished()},
        {QStringLiteral("themes_total"), programme.themesInProgramme()},
        {QStringLiteral("all_complete"), programme.allThemesFinished()},
        {QStringLiteral("has_certificate"), certificate.has_value()},
        {QStringLiteral("printed_available"), false},
    };
    if (certificate) {
        record.insert(QStringLiteral("certificate_id"), certificate->id);
        record.insert(QStringLiteral("certificate_code"), certificate->code);
    }
    return record;
}

// is_last_theme carries programmeCompleted, so it is true only when this completion finished the
// whole programme.
QJsonObject completion(const CompletionOutcome &outcome)
{
    return QJsonObject{
        {QStringLiteral("xp_earned"), outcome.xpEarned},
        {QStringLiteral("points_earned"), outcome.pointsEarned},
        {QStringLiteral("message"), completionMessage(outcome)},
        {QStringLiteral("theme_completed"), outcome.themeCompleted},
        {QStringLiteral("is_last_theme"), outcome.programmeCompleted},
    };
}

} // namespace LearningJson
