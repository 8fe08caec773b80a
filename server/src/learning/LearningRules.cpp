/*
 * Builds a learner's Programme from course content and stored progress, marking each theme and
 * lesson open or closed with a message, and holds the helpers for the programme day, the watched
 * share and quiz scoring. evaluate walks the courses in the order given and builds each ThemeView.
 * judgeTheme then judges it against the last released theme already appended. judgeLessons then
 * judges the theme's lessons against that outcome. Themes without lessons are never used as the
 * previous theme, so they hold nothing back.
 */
#include "learning/LearningRules.h"

namespace {

// Teens are addressed as "ты", parents as "вы", as everywhere else in the program.
QString previousThemeFirst(Audience audience, int previousNumber)
{
    return (audience == Audience::Teen ? QStringLiteral("Сначала пройди тему №%1")
                                       : QStringLiteral("Сначала пройдите тему №%1"))
        .arg(previousNumber);
}

QString previousStepFirst(Audience audience, const QString &previousTitle)
{
    return (audience == Audience::Teen ? QStringLiteral("Сначала заверши предыдущий шаг: «%1»")
                                       : QStringLiteral("Сначала завершите предыдущий шаг: «%1»"))
        .arg(previousTitle);
}

QString opensTomorrow()
{
    return QStringLiteral("Тема откроется завтра: новая тема открывается на следующий день "
                          "после завершения предыдущей");
}

QString comingSoon()
{
    return QStringLiteral("Тема пока закрыта — скоро откроется");
}

// Decides whether the theme is open, given the released theme before it (none for the first).
void judgeTheme(ThemeView &theme, const ThemeView *previous, Audience audience, QDate today)
{
    // Checked first, so a theme without lessons stays closed even when it is the first or has a
    // finish time.
    if (theme.comingSoon) {
        theme.unlockMessage = comingSoon();
    } else if (theme.finished() || !previous) {
        theme.unlocked = true;
    } else if (!previous->finished()) {
        theme.unlockMessage = previousThemeFirst(audience, previous->content.orderIndex);
    } else if (LearningRules::programmeDay(*previous->finishedAt) >= today) {
        theme.unlockMessage = opensTomorrow();
    } else {
        theme.unlocked = true;
    }
}

void judgeLessons(ThemeView &theme, Audience audience)
{
    const LessonView *previous = nullptr;
    for (LessonView &lesson : theme.lessons) {
        // A closed theme closes every lesson with the theme's own message.
        if (!theme.unlocked)
            lesson.unlockMessage = theme.unlockMessage;
        else if (lesson.progress.completed || !previous || previous->progress.completed)
            lesson.unlocked = true;
        else
            lesson.unlockMessage = previousStepFirst(audience, previous->content.title);
        // Set for every lesson, so each lesson depends only on the one directly before it.
        previous = &lesson;
    }
}

} // namespace

namespace LearningRules {

QDate programmeDay(const QDateTime &moment)
{
    // Going to UTC first makes the result independent of the moment's own zone: 22:30 UTC plus
    // three hours is 01:30, the next programme day.
    return moment.toUTC().addSecs(programmeUtcOffsetSeconds).date();
}

bool watchedEnough(int furthestSecond, int durationSeconds)
{
    // Widening to 64 bits keeps the multiplication from overflowing, and a zero duration never
    // counts. For example, 540 of 600 seconds gives 54000 >= 54000, which is watched.
    return durationSeconds > 0
        && qint64(furthestSecond) * 100 >= qint64(durationSeconds) * watchedPercent;
}

bool canMarkWatched(const LessonProgress &progress)
{
    return !progress.completed
        && (progress.videoWatched
            || watchedEnough(progress.furthestSecond, progress.durationSeconds));
}

Programme evaluate(Audience audience, const QList<CourseContent> &courses,
                   const QHash<qint64, LessonProgress> &progress,
                   const QHash<qint64, QDateTime> &finishedThemes, const QDateTime &now)
{
    const QDate today = programmeDay(now);
    Programme programme{audience, {}};
    programme.themes.reserve(courses.size());
    qsizetype previousReleased = -1;
    for (const CourseContent &course : courses) {
        ThemeView theme;
        theme.content = course;
        // The copy drops its lessons, which live in theme.lessons together with their states.
        theme.content.lessons.clear();
        theme.comingSoon = course.lessons.isEmpty();
        if (finishedThemes.contains(course.id))
            theme.finishedAt = finishedThemes.value(course.id);
        for (const LessonContent &lesson : course.lessons) {
            // A lesson with no stored row gets a default LessonProgress: not started and not
            // completed.
            const LessonProgress lessonProgress = progress.value(lesson.id);
            theme.completedLessons += lessonProgress.completed ? 1 : 0;
            theme.lessons.append(LessonView{lesson, lessonProgress, false, {}});
        }
        // This points at the previous released theme already judged and appended to
        // programme.themes.
        judgeTheme(theme, previousReleased < 0 ? nullptr : &programme.themes.at(previousReleased),
                   audience, today);
        judgeLessons(theme, audience);
        programme.themes.append(theme);
        if (!theme.comingSoon)
            previousReleased = programme.themes.size() - 1;
    }
    return programme;
}

} // namespace LearningRules

LearningRules::QuizScore LearningRules::scoreQuiz(const QuizContent &quiz,
                                                  const QHash<qint64, QChar> &answers)
{
    QuizScore score;
    for (const QuizQuestion &question : quiz.questions) {
        const bool right = answers.value(question.id) == question.correctOption;
        score.correct.append(right);
        score.score += right ? 1 : 0;
    }
    // The total comes from the quiz's questions, not from how many answers were sent.
    score.total = int(quiz.questions.size());
    return score;
}
