#pragma once

#include "mood/MoodInput.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <optional>

class Database;

struct MoodEntry
{
    qint64 id = 0;
    qint64 userId = 0;
    QDate day; // the programme's day it was first made on
    QDateTime createdAt;
    QDateTime updatedAt;
    MoodRecordInput record;
};

// The mood diary's records (mood_entries, one per person and programme day) and each teen's
// series as last written (mood_streaks), which ranks teens against each other.
class MoodStore
{
public:
    explicit MoodStore(const Database &database);

    // Writes the day's record, or corrects it when the day has one already; one statement, so two
    // saves side by side still leave one record.
    MoodEntry save(qint64 userId, QDate day, const MoodRecordInput &record,
                   const QDateTime &now) const;
    MoodEntry correct(const MoodEntry &entry, const MoodRecordInput &record,
                      const QDateTime &now) const;
    std::optional<MoodEntry> entry(qint64 id) const;
    // Newest first.
    QList<MoodEntry> history(qint64 userId, int limit) const;
    // Ascending.
    QList<QDate> recordDays(qint64 userId) const;

    // Days with a record, towards the diary certificate.
    int diaryDayCount(qint64 userId) const;

    // What ranking needs of a teen's series: its length and the last day it stays alive.
    void rememberSeries(qint64 userId, int streak, QDate aliveUntil) const;
    // Teens whose series is alive today and longer than `streak`.
    int longerSeriesCount(int streak, QDate today) const;

private:
    const Database &m_database;
};
