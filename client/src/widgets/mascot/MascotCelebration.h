#pragma once

#include "widgets/mascot/MascotMood.h"

#include <QCoroTask>
#include <QString>

// The mascot congratulating the user in a dialog with one button.
class MascotCelebration
{
public:
    MascotCelebration() = delete;

    struct Message
    {
        QString text;
        MascotMood::Mood mood;
    };

    // Completes when the dialog has been closed.
    static QCoro::Task<> show(QString text, MascotMood::Mood mood);

    // After a lesson that finished a theme.
    static QCoro::Task<> themeCompleted(bool allThemesDone, QString themeTitle);
    // After a passed quiz; the score is in percent.
    static QCoro::Task<> testPassed(int scorePercent);

    static Message themeCompletedMessage(bool allThemesDone, const QString &themeTitle);
    static Message testPassedMessage(int scorePercent);
};
