/*
 * Rebuilds a downloaded lesson from its offline catalogue entry. A missing id becomes 0 and a
 * missing title becomes a fixed default. When the entry has no stored stream_url, the stream
 * address is resolved again from the raw video fields.
 */
#include "screens/education/OfflineLessonRecord.h"

#include "services/ApiService.h"
#include "utils/Json.h"

OfflineLessonRecord OfflineLessonRecord::fromJson(const QJsonObject &record)
{
    OfflineLessonRecord lesson;
    lesson.cacheKey = Json::textOr(record, QStringLiteral("cache_key"));
    // Ids that are absent or cannot be read become 0, which the offline list uses to turn off
    // progress tracking.
    lesson.lessonId = Json::lenientInt(record.value(QStringLiteral("lesson_id"))).value_or(0);
    lesson.lessonTitle = Json::textOr(record, QStringLiteral("lesson_title"));
    if (lesson.lessonTitle.isEmpty())
        lesson.lessonTitle = QStringLiteral("Урок");
    lesson.courseTitle = Json::textOr(record, QStringLiteral("course_title"));
    lesson.streamUrl = Json::textOr(record, QStringLiteral("stream_url"));
    if (lesson.streamUrl.isEmpty()) {
        // Only the two video fields are passed on, the same ones the lessons screen stored next to
        // the resolved address.
        const QJsonObject videoFields{
            {QStringLiteral("video_stream_url"), record.value(QStringLiteral("video_stream_url"))},
            {QStringLiteral("video_url"), record.value(QStringLiteral("video_url"))},
        };
        lesson.streamUrl = ApiService::resolveLessonVideoUrl(
            videoFields,
            Json::textOr(record, QStringLiteral("target_role"), QStringLiteral("teen")));
    }
    return lesson;
}
