/*
 * Reads courses.json into course contents for the teen and parent programmes, and stores the ones
 * the database lacks. readCourseSeed goes audience by audience; readCourse builds each theme and
 * readLesson each lesson. Small checkers throw SeedError naming the file and the place, such as a
 * theme and lesson number. Keys are then checked for uniqueness across the whole file.
 * addMissingCourses writes each theme before its lessons, using the course id the catalog returns.
 */
#include "seed/CourseSeed.h"

#include "learning/CourseCatalog.h"
#include "seed/SeedError.h"
#include "seed/SeedJson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace {

// Named in every refusal message.
const QString fileName = QStringLiteral("courses.json");

// Kinds the client knows how to show: video lessons and the steps without video.
const QStringList lessonKinds{QStringLiteral("video_lesson"), QStringLiteral("summary"),
                              QStringLiteral("test"), QStringLiteral("trainer"),
                              QStringLiteral("reflection")};

// The highest xp_reward or points_reward a lesson may give.
constexpr int largestReward = 1000;

[[noreturn]] void refuse(const QString &where, const QString &problem)
{
    throw SeedError(QStringLiteral("Файл %1, %2: %3").arg(fileName, where, problem));
}

QString requiredText(const QJsonObject &object, const QString &field, const QString &where)
{
    const QString text = object.value(field).toString().trimmed();
    if (text.isEmpty())
        refuse(where, QStringLiteral("не заполнено поле «%1»").arg(field));
    return text;
}

// A missing field, or one that is not a number, reads as -1 and is refused. The field is therefore
// required: 10 passes, while 10.5 and 1001 are refused.
int reward(const QJsonObject &object, const QString &field, const QString &where)
{
    const QJsonValue value = object.value(field);
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number != int(number) || number < 0 || number > largestReward)
        refuse(where,
               QStringLiteral("«%1» должно быть целым числом от 0 до %2")
                   .arg(field)
                   .arg(largestReward));
    return int(number);
}

// A video is named by a plain file name in the audience's CDN folder, never by a path.
QString videoFile(const QJsonObject &object, const QString &kind, const QString &where)
{
    // For example, "intro_1.mp4" passes, while "clips/intro.mp4" or "intro.MP4" is refused. Only a
    // video lesson needs a video; other kinds may leave it empty.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-]+\\.mp4$"));
    const QString video = object.value(QStringLiteral("video")).toString().trimmed();
    if (video.isEmpty() && kind == QLatin1String("video_lesson"))
        refuse(where, QStringLiteral("у видеоурока не указано видео («video»)"));
    if (!video.isEmpty() && !plainName.match(video).hasMatch())
        refuse(where,
               QStringLiteral("видео «%1» должно быть именем файла .mp4 из латинских букв, "
                              "цифр, «_» и «-»")
                   .arg(video));
    return video;
}

std::optional<qint64> quizId(const QJsonObject &object, const QString &where)
{
    const QJsonValue value = object.value(QStringLiteral("quiz_id"));
    // A missing or null quiz_id means the lesson has no quiz; otherwise it must be a whole number
    // from 1 to 10^12.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number != qint64(number) || number < 1 || number > 1e12)
        refuse(where, QStringLiteral("«quiz_id» должно быть положительным целым числом"));
    return qint64(number);
}

LessonContent readLesson(const QJsonObject &object, int position, const QString &where)
{
    LessonContent lesson;
    // orderIndex is the lesson's place in its theme's list, counted from 1.
    lesson.orderIndex = position;
    lesson.contentKey = requiredText(object, QStringLiteral("key"), where);
    lesson.title = requiredText(object, QStringLiteral("title"), where);
    lesson.description = object.value(QStringLiteral("description")).toString().trimmed();
    // A missing kind, or one that is not text, counts as video_lesson.
    lesson.kind = object.value(QStringLiteral("kind")).toString(QStringLiteral("video_lesson"));
    if (!lessonKinds.contains(lesson.kind))
        refuse(where,
               QStringLiteral("неизвестный вид урока «%1»; допустимы: %2")
                   .arg(lesson.kind, lessonKinds.join(QStringLiteral(", "))));
    lesson.videoFile = videoFile(object, lesson.kind, where);
    lesson.xpReward = reward(object, QStringLiteral("xp_reward"), where);
    lesson.pointsReward = reward(object, QStringLiteral("points_reward"), where);
    lesson.quizId = quizId(object, where);
    return lesson;
}

CourseContent readCourse(const QJsonObject &object, Audience audience, int position)
{
    // where names the audience and the theme's place; lesson refusals extend it with the lesson's
    // place.
    const QString where
        = QStringLiteral("курс «%1», тема %2").arg(audienceName(audience)).arg(position);
    CourseContent course;
    course.audience = audience;
    course.orderIndex = position;
    course.contentKey = requiredText(object, QStringLiteral("key"), where);
    course.title = requiredText(object, QStringLiteral("title"), where);
    // A theme's description is required, unlike a lesson's.
    course.description = requiredText(object, QStringLiteral("description"), where);
    // A missing "lessons" field gives a theme with no lessons.
    const QJsonArray lessons = object.value(QStringLiteral("lessons")).toArray();
    for (qsizetype i = 0; i < lessons.size(); ++i) {
        course.lessons.append(readLesson(lessons.at(i).toObject(), int(i) + 1,
                                         QStringLiteral("%1, урок %2").arg(where).arg(i + 1)));
    }
    return course;
}

// One set covers the themes and lessons of both audiences, so a lesson may not reuse any theme's
// key either.
void requireUniqueKeys(const QList<CourseContent> &courses)
{
    QSet<QString> keys;
    const auto claim = [&keys](const QString &key) {
        if (keys.contains(key))
            refuse(QStringLiteral("ключ «%1»").arg(key), QStringLiteral("встречается дважды"));
        keys.insert(key);
    };
    for (const CourseContent &course : courses) {
        claim(course.contentKey);
        for (const LessonContent &lesson : course.lessons)
            claim(lesson.contentKey);
    }
}

} // namespace

QList<CourseContent> readCourseSeed(const QDir &directory)
{
    const QJsonDocument document = readSeedJson(directory, fileName);
    if (document.isNull())
        return {};
    if (!document.isObject())
        throw SeedError(QStringLiteral("Файл %1 должен содержать JSON-объект").arg(fileName));
    QList<CourseContent> courses;
    // Teen themes come first, then parent ones. Each audience's array is read under its
    // audienceName key, and a missing one adds nothing.
    for (const Audience audience : {Audience::Teen, Audience::Parent}) {
        const QJsonArray themes = document.object().value(audienceName(audience)).toArray();
        for (qsizetype i = 0; i < themes.size(); ++i)
            courses.append(readCourse(themes.at(i).toObject(), audience, int(i) + 1));
    }
    // Uniqueness is checked only after every entry has passed its own checks.
    requireUniqueKeys(courses);
    return courses;
}

void addMissingCourses(const QList<CourseContent> &courses, const Database &database)
{
    const CourseCatalog catalog(database);
    for (const CourseContent &course : courses) {
        const qint64 courseId = catalog.addCourseIfMissing(course);
        for (const LessonContent &lesson : course.lessons)
            catalog.addLessonIfMissing(courseId, lesson);
    }
}
