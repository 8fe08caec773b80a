/*
 * Drives the mascot introduction: the role read from AuthService picks the heading and one of two
 * fixed sets of three page texts, and m_currentIndex walks through them via setCurrentIndex and
 * next. The counter and button texts are rebuilt from m_currentIndex on each read, and
 * currentIndexChanged announces all of them at once. On the last page next hands over to finish,
 * which records completion and only then, if the screen is still shown, replaces it with the main
 * shell.
 */
#include "screens/onboarding/MascotOnboardingScreenModel.h"

#include "app/Navigator.h"
#include "app/Routes.h"
#include "services/AuthService.h"
#include "services/OnboardingService.h"

#include <algorithm>

bool MascotOnboardingScreenModel::parentMascot() const
{
    // The role is asked again on every call rather than stored.
    return AuthService::isParent();
}

QString MascotOnboardingScreenModel::heading() const
{
    return QStringLiteral("Знакомство с ")
        + (parentMascot() ? QStringLiteral("Вэла") : QStringLiteral("Люмо"));
}

QStringList MascotOnboardingScreenModel::pages() const
{
    if (parentMascot()) {
        return {
            QStringLiteral("Здравствуйте! Я Вэла. Помогу вам разобраться в приложении."),
            QStringLiteral("Для вас подготовлен отдельный курс из шести тем."),
            QStringLiteral("Если возникнут вопросы — напишите мне в разделе «Вопросы»."),
        };
    }
    return {
        QStringLiteral("Привет! Я Люмо. Буду рядом, пока ты проходишь курс."),
        QStringLiteral("Здесь есть дневник настроения, практики и кое-что ещё. Покажу."),
        QStringLiteral("Если что-то непонятно — спроси меня в чате. Я не всезнайка, но стараюсь."),
    };
}

int MascotOnboardingScreenModel::pageCount() const
{
    // The page list is rebuilt on each call just to count it, which gives 3 for either role.
    return int(pages().size());
}

void MascotOnboardingScreenModel::setCurrentIndex(int index)
{
    // Clamped to the existing pages: with 3 pages, 7 becomes 2 and -1 becomes 0.
    const int page = std::clamp(index, 0, pageCount() - 1);
    // Setting the page already shown emits nothing, so QML bindings are not re-evaluated.
    if (m_currentIndex == page)
        return;
    m_currentIndex = page;
    Q_EMIT currentIndexChanged();
}

bool MascotOnboardingScreenModel::isLastPage() const
{
    return m_currentIndex == pageCount() - 1;
}

QString MascotOnboardingScreenModel::counterText() const
{
    // Shown one-based: index 1 of 3 pages gives "2 / 3".
    return QStringLiteral("%1 / %2").arg(m_currentIndex + 1).arg(pageCount());
}

QString MascotOnboardingScreenModel::nextText() const
{
    return isLastPage() ? QStringLiteral("Начать") : QStringLiteral("Далее");
}

void MascotOnboardingScreenModel::next()
{
    if (isLastPage())
        finish();
    else
        setCurrentIndex(m_currentIndex + 1);
}

void MascotOnboardingScreenModel::finish()
{
    // Completion is stored before the shown check, so it is kept even when the screen has already
    // been left.
    OnboardingService::markComplete();
    if (isShown())
        Navigator::instance()->replace(Routes::mainShell);
}
