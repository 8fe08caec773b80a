#pragma once

#include <QtGlobal>

class Database;

// A learner's standing: the points they may spend, the experience they gathered and the level
// it gives. Every rule of points and experience lives here.
//
// Points. The balance is what every area granted minus what the shop took. Areas grant points
// in rows of their own tables, each row keeping the points it granted (a lesson's completion in
// lesson_progress, a quiz's first submission in quiz_rewards); the shop's purchases keep the
// price paid in shop_purchases. Nothing is kept as a running total that could drift from these
// rows: the balance is summed from them when it is asked for. A further area that rewards with
// points adds one line to earnedPoints in Points.cpp: its table and the column holding the points.
//
// Experience (XP) comes from the Academy's lessons only (lesson_progress.xp_earned). Levels run
// from 1 to maxLevel; each takes xpPerLevel, so a learner with no XP is on level 1 and 100 XP
// make level 2. Past the last level XP still grows, the level does not.
namespace Points {

constexpr int maxLevel = 100;
constexpr int xpPerLevel = 100;

struct Standing
{
    qint64 points = 0; // the balance: earned minus spent
    qint64 xp = 0;
    int level = 1;
    int xpInLevel = 0; // XP gathered within the current level; 0 at the last level
};

// The level a total of XP gives.
Standing standingFor(qint64 pointsBalance, qint64 xp);

// Sums every area's grants and the shop's purchases of the user.
qint64 earned(const Database &database, qint64 userId);
qint64 spent(const Database &database, qint64 userId);
qint64 experience(const Database &database, qint64 userId);

Standing standingOf(const Database &database, qint64 userId);

} // namespace Points
