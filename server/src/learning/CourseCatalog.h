#pragma once

#include "learning/CourseContent.h"

#include <QList>

#include <chrono>
#include <map>
#include <optional>

class Database;

// The programme's content in the database: themes and lessons, read per audience, added by the
// seed.
class CourseCatalog
{
public:
    explicit CourseCatalog(const Database &database);

    // Every theme of the audience with its lessons, both in order; up to `snapshotLifetime` old.
    QList<CourseContent> programme(Audience audience) const;

    // Whose programme a theme or lesson belongs to, from the same copies as programme();
    // nullopt when there is no such one.
    std::optional<Audience> audienceOfCourse(qint64 courseId) const;
    std::optional<Audience> audienceOfLesson(qint64 lessonId) const;

    // Adds a theme or lesson unless one with its content key is stored: what an operator changed
    // stays as it is. Returns the stored theme's id.
    qint64 addCourseIfMissing(const CourseContent &course) const;
    void addLessonIfMissing(qint64 courseId, const LessonContent &lesson) const;

    // Every lesson request reads the whole programme, which changes only when the seed adds to it
    // or an operator edits it: a copy this old does no harm, and reading it for each of a
    // thousand progress reports a second was most of their cost.
    static constexpr std::chrono::seconds snapshotLifetime{5};

private:
    struct Snapshot
    {
        QList<CourseContent> courses;
        std::chrono::steady_clock::time_point readAt;
    };

    QList<CourseContent> readProgramme(Audience audience) const;

    const Database &m_database;
    mutable std::map<Audience, Snapshot> m_snapshots; // this instance's copies, by audience
};
