#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

class Database;

// How far a participant (a teen or a parent) has come, and the report built from it. The rules,
// in one place:
//  - registered: every teen and parent account;
//  - minimally_active: at least one activity of any source counted in ActivityCounts;
//  - completed_program: every theme of the course of their audience finished (the teens'
//    video course, the parents' academy), when that course has any themes.
// The levels nest: who completed the programme was active, and every one registered. The
// report counts each level with everyone who reached it; a participant's own level is the
// highest reached. The goal of each role is to finish the whole course of its audience.
namespace Participation {

struct Participant
{
    qint64 id = 0;
    QString displayName;
    QString role; // "teen" or "parent"
    QString createdAt;
    QString level; // the highest engagement key reached
};

struct Snapshot
{
    QDateTime readAt;
    QList<Participant> participants;
    QHash<QString, int> themesByRole; // role → number of themes in that audience's course
};

Snapshot read(const Database &database);

QString roleLabel(const QString &role); // "Подростки", "Родители"
QString levelLabel(const QString &level);

// GET /api/admin/participation's "report".
QJsonObject report(const Snapshot &snapshot);
// The participants' export: one row per participant.
QByteArray exportXlsx(const Snapshot &snapshot);

} // namespace Participation
