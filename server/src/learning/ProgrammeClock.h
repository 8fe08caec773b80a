#pragma once

#include <QDateTime>

#include <chrono>

class Database;
class QVariant;
class SqlDialect;

// The moment the programme's rules judge by. It is the database's clock, so every instance on
// one database agrees on the day, moved by a shift stored beside it: an operator moves a demo
// (or a test moves the programme) to tomorrow without waiting, and every instance sees the move.
// The shift touches nothing but the programme's calendar; sessions and throttles keep real time.
class ProgrammeClock
{
public:
    explicit ProgrammeClock(const Database &database);

    QDateTime now() const;

    // The two columns now() reads, for a statement that reads the clock beside other rows, and
    // the moment they make.
    static QString nowColumns(const SqlDialect &dialect);
    static QDateTime nowOf(const QVariant &moment, const QVariant &shiftSeconds);

    // Replaces the shift (not adds to it), so repeating a command changes nothing.
    void setShift(std::chrono::seconds shift) const;

    // A shift beyond this is a typing mistake, not a demo.
    static constexpr std::chrono::hours largestShift{24 * 366 * 10};

private:
    const Database &m_database;
};
