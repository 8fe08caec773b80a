#pragma once

#include "parent/CabinetContent.h"

#include <QDate>

#include <optional>

class Database;

// The cabinet's rows: the seeded library and, per parent, how many days of tips have been
// released.
class CabinetStore
{
public:
    explicit CabinetStore(const Database &database);

    // Adds what the database lacks, by id; stored entries stay as they are.
    void addMissing(const CabinetContent &content) const;

    int tipCount() const;
    // Tips with ids 1 to `last`, in order.
    QList<ParentTip> tipsUpTo(int last) const;
    std::optional<ParentTip> tip(qint64 id) const;
    QList<ParentDialog> dialogs() const; // summaries: id, title, situation
    std::optional<ParentDialog> dialog(qint64 id) const;
    QList<ParentAlgorithm> algorithms() const;
    std::optional<ParentAlgorithm> algorithm(qint64 id) const;
    int dialogCount() const;
    int algorithmCount() const;

    // Counts `day` as a day the parent opened the cabinet, once however often they come that
    // day, and returns how many such days there have been.
    int visitDay(qint64 userId, const QDate &day) const;

private:
    const Database &m_database;
};
