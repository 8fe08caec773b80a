#pragma once

#include <QDate>
#include <QList>

#include <algorithm>

// The mood streak's rules. The server decides every one of them; the program shows what it is
// told. They all live here.
//
// Days. A record belongs to the programme's calendar day on which it was first made: the day in
// the programme's time zone (the server setting programme_time_zone, Europe/Moscow unless an
// operator sets another), taken from ProgrammeClock, so every instance agrees and tests can move
// the day. A person has at most one record a day; writing again that day corrects it.
//
// Series. Every day with a record adds one day to the series. A day without a record breaks it,
// unless a freeze covers that day: each missed day between two records uses one freeze from the
// stock. A gap longer than the stock breaks the series; the next record starts a new series of
// one day, and the freezes left in stock stay for the new one. Missed days add nothing to the
// length.
//
// Freezes. Every tenth day of a series (10, 20, 30, …) earns one freeze.
//
// Today. While today has no record the series is still alive when the missed days since the last
// record (not counting today) are covered by the stock; the stock shown is what would be left
// after covering them. It is at risk when missing today as well would break it. A lost series
// shows 0.
//
// The surprise. The first series that reaches 100 days unlocks the red theme for good; the
// record that reached it says so once (red_theme_just_unlocked).
//
// Rank. Teens with a living series are ranked by its length, longest first; equal lengths share a
// place. A teen without a living series is not ranked (rank 0).
//
// The diary certificate. Every day with a record counts towards it, series or not; 90 days make a
// teen eligible.
namespace MoodStreakRules {

constexpr int freezeEvery = 10;
constexpr int surpriseDays = 100;
constexpr int diaryDaysGoal = 90;

struct Series
{
    int streak = 0; // the living series' length; 0 when there is none
    int bestStreak = 0;
    int freezes = 0; // in stock after covering the days already missed
    int freezesEarned = 0; // ever: a fresh award shows as a rise
    bool loggedToday = false;
    bool atRisk = false;
    bool surpriseReached = false; // some series reached surpriseDays
    // The last day a record still continues the series; invalid when there is no series.
    QDate aliveUntil;

    int daysToFreeze() const { return freezeEvery - streak % freezeEvery; }
    int daysToSurprise() const { return std::max(0, surpriseDays - streak); }
};

// recordDays: the days with a record, ascending and distinct. Days after today (a clock moved
// back) are left out.
Series evaluate(const QList<QDate> &recordDays, QDate today);

} // namespace MoodStreakRules
