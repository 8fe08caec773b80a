/*
 * Answers questions about an evaluated Programme: how many released themes it has, how many of
 * them are finished, and linear lookups of a theme by course id or of a lesson by id. The returned
 * pointers point into themes, so they hold only while that list is unchanged.
 */
#include "learning/Programme.h"

#include <algorithm>

int Programme::themesInProgramme() const
{
    return int(std::count_if(themes.begin(), themes.end(),
                             [](const ThemeView &theme) { return !theme.comingSoon; }));
}

int Programme::themesFinished() const
{
    return int(std::count_if(themes.begin(), themes.end(), [](const ThemeView &theme) {
        // A finished coming-soon theme is not counted, so this never exceeds themesInProgramme.
        return !theme.comingSoon && theme.finished();
    }));
}

const ThemeView *Programme::theme(qint64 courseId) const
{
    const auto found = std::find_if(themes.begin(), themes.end(), [courseId](const ThemeView &t) {
        return t.content.id == courseId;
    });
    return found == themes.end() ? nullptr : &*found;
}

std::optional<Programme::LessonPlace> Programme::lesson(qint64 lessonId) const
{
    for (const ThemeView &theme : themes) {
        for (const LessonView &lesson : theme.lessons) {
            // Returns the first match, scanning themes and their lessons in order.
            if (lesson.content.id == lessonId)
                return LessonPlace{&theme, &lesson};
        }
    }
    return std::nullopt;
}
