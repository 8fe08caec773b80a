/*
 * Reads each audience's courses and lessons from the database and keeps one snapshot per audience.
 * A snapshot is reused until snapshotLifetime has passed since it was read. readProgramme runs two
 * queries, courses first and then every lesson of that audience, and attaches each lesson to its
 * course through a map from course id to list position. The audience lookups search the snapshots,
 * teens first. The add methods insert seed content keyed by content_key and leave existing rows
 * untouched.
 */
#include "learning/CourseCatalog.h"

#include "db/Database.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// Qt binds a null QString as SQL NULL; an absent description or video is stored as "".
QString stored(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

CourseCatalog::CourseCatalog(const Database &database)
    : m_database(database)
{}

QList<CourseContent> CourseCatalog::programme(Audience audience) const
{
    // steady_clock keeps the snapshot age unaffected by changes to the wall clock.
    const auto now = std::chrono::steady_clock::now();
    const auto known = m_snapshots.find(audience);
    // A snapshot whose age equals snapshotLifetime already counts as stale and is read again.
    if (known != m_snapshots.end() && now - known->second.readAt < snapshotLifetime)
        return known->second.courses;
    QList<CourseContent> courses = readProgramme(audience);
    // Courses and read time are replaced together. Because this method is const, m_snapshots must
    // be declared mutable.
    m_snapshots[audience] = Snapshot{courses, now};
    return courses;
}

QList<CourseContent> CourseCatalog::readProgramme(Audience audience) const
{
    const QString audienceText = audienceName(audience);
    // audienceText is bound as the single parameter of both queries.
    QList<CourseContent> courses = m_database.readPrepared(
        QStringLiteral("SELECT id, content_key, order_index, title, description FROM courses "
                       "WHERE audience = ? ORDER BY order_index, id"),
        {audienceText}, [audience](QSqlQuery &query) {
            QList<CourseContent> read;
            while (query.next()) {
                // Lessons start empty here and are filled by the second query.
                read.append(CourseContent{query.value(0).toLongLong(),
                                          query.value(1).toString(),
                                          audience,
                                          query.value(2).toInt(),
                                          query.value(3).toString(),
                                          query.value(4).toString(),
                                          {}});
            }
            return read;
        });

    // Maps each course id to its index in courses, so a lesson row finds its course without a
    // search.
    QHash<qint64, qsizetype> positionOf;
    for (qsizetype i = 0; i < courses.size(); ++i)
        positionOf.insert(courses.at(i).id, i);
    // Ordered by course, then order_index, then id, so each course's lessons are appended in
    // display order.
    m_database.readPrepared(
        QStringLiteral("SELECT l.id, l.course_id, l.content_key, l.order_index, l.title, "
                       "l.description, l.lesson_kind, l.video_file, l.xp_reward, l.points_reward, "
                       "l.quiz_id FROM lessons l JOIN courses c ON c.id = l.course_id "
                       "WHERE c.audience = ? ORDER BY l.course_id, l.order_index, l.id"),
        {audienceText}, [&](QSqlQuery &query) {
            while (query.next()) {
                LessonContent lesson{query.value(0).toLongLong(),
                                     query.value(1).toLongLong(),
                                     query.value(2).toString(),
                                     query.value(3).toInt(),
                                     query.value(4).toString(),
                                     query.value(5).toString(),
                                     query.value(6).toString(),
                                     query.value(7).toString(),
                                     query.value(8).toInt(),
                                     query.value(9).toInt(),
                                     std::nullopt};
                if (!query.value(10).isNull())
                    lesson.quizId = query.value(10).toLongLong();
                // The join restricts lessons to courses of this audience, the same set the first
                // query read.
                courses[positionOf.value(lesson.courseId)].lessons.append(lesson);
            }
            // The value is ignored; the rows are gathered through the captured courses.
            return 0;
        });
    return courses;
}

std::optional<Audience> CourseCatalog::audienceOfCourse(qint64 courseId) const
{
    // Both programmes are searched through programme(), so a stale snapshot is refreshed along the
    // way; an id found in neither gives nullopt.
    for (const Audience audience : {Audience::Teen, Audience::Parent}) {
        for (const CourseContent &course : programme(audience)) {
            if (course.id == courseId)
                return audience;
        }
    }
    return std::nullopt;
}

std::optional<Audience> CourseCatalog::audienceOfLesson(qint64 lessonId) const
{
    for (const Audience audience : {Audience::Teen, Audience::Parent}) {
        for (const CourseContent &course : programme(audience)) {
            for (const LessonContent &lesson : course.lessons) {
                if (lesson.id == lessonId)
                    return audience;
            }
        }
    }
    return std::nullopt;
}

qint64 CourseCatalog::addCourseIfMissing(const CourseContent &course) const
{
    // On a content_key conflict the existing course is kept as it is, so seeding again neither
    // adds a row nor updates its title or order.
    m_database.run(QStringLiteral("INSERT INTO courses (content_key, audience, order_index, title, "
                                  "description) VALUES (?, ?, ?, ?, ?) "
                                  "ON CONFLICT (content_key) DO NOTHING"),
                   {course.contentKey, audienceName(course.audience), course.orderIndex,
                    course.title, stored(course.description)});
    // The id is read back by content_key because the insert may have done nothing; this query
    // finds the row in either case.
    return m_database.read(QStringLiteral("SELECT id FROM courses WHERE content_key = ?"),
                           {course.contentKey}, [](QSqlQuery &query) {
                               query.next();
                               return query.value(0).toLongLong();
                           });
}

void CourseCatalog::addLessonIfMissing(qint64 courseId, const LessonContent &lesson) const
{
    // A missing quizId is bound as a null QVariant of type qint64, which gives SQL NULL rather
    // than 0; existing lessons stay unchanged on conflict.
    m_database.run(
        QStringLiteral("INSERT INTO lessons (content_key, course_id, order_index, title, "
                       "description, lesson_kind, video_file, xp_reward, points_reward, "
                       "quiz_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                       "ON CONFLICT (content_key) DO NOTHING"),
        {lesson.contentKey, courseId, lesson.orderIndex, lesson.title, stored(lesson.description),
         lesson.kind, stored(lesson.videoFile), lesson.xpReward, lesson.pointsReward,
         lesson.quizId ? QVariant(*lesson.quizId) : QVariant(QMetaType::fromType<qint64>())});
}
