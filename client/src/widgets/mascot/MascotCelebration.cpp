/*
 * Builds congratulation texts and moods in pure static functions and shows them in the navigator's
 * dialog. Every show path awaits showDialog, so it completes only after the dialog has closed. The
 * message builders can be called on their own, without any dialog.
 */
#include "widgets/mascot/MascotCelebration.h"

#include "app/Navigator.h"

#include <QUrl>

QCoro::Task<> MascotCelebration::show(QString text, MascotMood::Mood mood)
{
    // The mood is put into the dialog's property map as a plain int.
    const QVariantMap properties{{QStringLiteral("message"), text},
                                 {QStringLiteral("mood"), int(mood)}};
    co_await Navigator::instance()->showDialog(
        QUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/widgets/mascot/MascotCelebrationDialog.qml")),
        properties);
}

QCoro::Task<> MascotCelebration::themeCompleted(bool allThemesDone, QString themeTitle)
{
    const Message message = themeCompletedMessage(allThemesDone, themeTitle);
    co_await show(message.text, message.mood);
}

QCoro::Task<> MascotCelebration::testPassed(int scorePercent)
{
    const Message message = testPassedMessage(scorePercent);
    co_await show(message.text, message.mood);
}

MascotCelebration::Message MascotCelebration::themeCompletedMessage(bool allThemesDone,
                                                                    const QString &themeTitle)
{
    // Finishing every theme replaces the per-theme message and uses Applause; otherwise the title
    // is quoted as given, even if it is empty.
    if (allThemesDone)
        return {QStringLiteral("Ты прошёл все 12 тем! Это большое достижение — горжусь тобой!"),
                MascotMood::Applause};
    return {QStringLiteral("Тема «") + themeTitle + QStringLiteral("» завершена! Отличная работа."),
            MascotMood::Joy};
}

MascotCelebration::Message MascotCelebration::testPassedMessage(int scorePercent)
{
    // Scores under 80 get the first message and 80 or more get the second, so 79 and 80 differ;
    // both use Joy.
    if (scorePercent < 80)
        return {QStringLiteral("Тест пройден! Можно вернуться и пересмотреть материал."),
                MascotMood::Joy};
    return {QStringLiteral("Отлично! Ты справился с тестом — так держать!"), MascotMood::Joy};
}
