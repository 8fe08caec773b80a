#pragma once

#include "learning/ProgrammeClock.h"
#include "parent/CabinetStore.h"

#include <QJsonObject>

// The tip of the day. Each parent's series moves on one tip for every day of the programme's
// calendar on which they open the cabinet (or their home, which shows the tip): a parent who
// stays away a week finds the next tip, not one from seven days later. After the last tip the
// series is completed and the cabinet says so.
class DailyTips
{
public:
    explicit DailyTips(const Database &database);

    // Today's daily tip record for the parent (index, total, completed, text,
    // completion_message, preview), counting today as a visit. Also what the parent's home
    // answers as its parent_tip.
    QJsonObject today(qint64 userId) const;

private:
    CabinetStore m_store;
    ProgrammeClock m_clock;
};
