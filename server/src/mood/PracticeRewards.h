#pragma once

#include <QDate>
#include <QDateTime>

class Database;

// Points for listening to an audio practice to the end (emotion_practice_rewards): once a day per
// person and practice. The rewards area sums the points column with every other area's awards.
class PracticeRewards
{
public:
    explicit PracticeRewards(const Database &database);

    static constexpr int pointsPerPractice = 5;
    static constexpr int practiceCount = 10; // practices 1..10, as the program lists them

    // True when this call granted the day's points; one conditional insert, so two completions
    // side by side grant them once.
    bool grantOnce(qint64 userId, int practiceId, QDate day, const QDateTime &now) const;

private:
    const Database &m_database;
};
