/*
 * Places each teen and parent at one of three ordered engagement levels and reports how many
 * reached each. read takes one snapshot: the number of courses per audience, activity counts for
 * everyone, and each participant with their level. report and exportXlsx only reshape that
 * snapshot, so both show the same readAt. In the report a participant counts at their own level
 * and at every lower one.
 */
#include "admin/Participation.h"

#include "admin/ActivityCounts.h"
#include "admin/XlsxBook.h"
#include "db/Database.h"
#include "db/StoredTime.h"

#include <QJsonArray>
#include <QSqlQuery>

namespace Participation {

namespace {

const QString registered = QStringLiteral("registered");
const QString minimallyActive = QStringLiteral("minimally_active");
const QString completedProgram = QStringLiteral("completed_program");

// The list order defines rank, from registered (0) up to completed_program (2).
const QList<QPair<QString, QString>> &levels()
{
    static const QList<QPair<QString, QString>> list{
        {registered, QStringLiteral("Зарегистрированы")},
        {minimallyActive, QStringLiteral("Минимально активны")},
        {completedProgram, QStringLiteral("Завершили программу")},
    };
    return list;
}

const QStringList participantRoles{QStringLiteral("teen"), QStringLiteral("parent")};

// completed_program needs the role to have at least one theme and themes_completed at least that
// count. Otherwise any activity count above zero gives minimally_active, and none gives
// registered. With 4 parent themes, a parent with 4 completed themes is completed, one with 3 is
// minimally active, and a role with no courses never completes.
QString levelOf(qint64 userId, const QString &role,
                const QHash<QString, QHash<qint64, qint64>> &activity,
                const QHash<QString, int> &themesByRole)
{
    // themesByRole is keyed by the courses' audience values, so only audiences spelled exactly
    // "teen" or "parent" count toward a role.
    const int themes = themesByRole.value(role);
    if (themes > 0 && activity.value(QStringLiteral("themes_completed")).value(userId) >= themes)
        return completedProgram;
    for (const auto &byUser : activity) {
        if (byUser.value(userId) > 0)
            return minimallyActive;
    }
    return registered;
}

// An unknown level ranks 0 and so is counted as registered only.
int rank(const QString &level)
{
    for (qsizetype i = 0; i < levels().size(); ++i) {
        if (levels().at(i).first == level)
            return int(i);
    }
    return 0;
}

// Zero themes gives an empty goal, which report sends as JSON null.
QString goalFor(const QString &role, int themes)
{
    if (themes == 0)
        return {};
    return role == QLatin1String("teen")
        ? QStringLiteral("завершить все темы видеокурса (%1)").arg(themes)
        : QStringLiteral("завершить все темы академии (%1)").arg(themes);
}

} // namespace

// Any role other than "teen" is labelled as parents.
QString roleLabel(const QString &role)
{
    return role == QLatin1String("teen") ? QStringLiteral("Подростки") : QStringLiteral("Родители");
}

// A key not in the list is returned unchanged as its own label.
QString levelLabel(const QString &level)
{
    for (const auto &[key, label] : levels()) {
        if (key == level)
            return label;
    }
    return level;
}

Snapshot read(const Database &database)
{
    Snapshot snapshot;
    // The time is taken before any query runs.
    snapshot.readAt = QDateTime::currentDateTimeUtc();
    database.read(QStringLiteral("SELECT audience, COUNT(*) FROM courses GROUP BY audience"), {},
                  [&snapshot](QSqlQuery &query) {
                      while (query.next())
                          snapshot.themesByRole.insert(query.value(0).toString(),
                                                       query.value(1).toInt());
                      return 0;
                  });
    const auto activity = ActivityCounts::forEveryone(database);
    // Participants are ordered by registration time and then id. The export keeps this order.
    database.read(QStringLiteral("SELECT id, display_name, role, created_at FROM users "
                                 "WHERE role IN ('teen', 'parent') ORDER BY created_at, id"),
                  {}, [&](QSqlQuery &query) {
                      while (query.next()) {
                          Participant participant;
                          participant.id = query.value(0).toLongLong();
                          participant.displayName = query.value(1).toString();
                          participant.role = query.value(2).toString();
                          participant.createdAt = query.value(3).toString();
                          participant.level = levelOf(participant.id, participant.role, activity,
                                                      snapshot.themesByRole);
                          snapshot.participants.append(participant);
                      }
                      return 0;
                  });
    return snapshot;
}

QJsonObject report(const Snapshot &snapshot)
{
    QJsonObject byRole;
    QHash<QString, int> totals;
    for (const QString &role : participantRoles) {
        QHash<QString, int> counts;
        for (const Participant &participant : snapshot.participants) {
            if (participant.role != role)
                continue;
            // Counting is cumulative. With two teens, one registered and one completed, the teen
            // entry reads registered 2, minimally_active 1, completed_program 1.
            for (int i = 0; i <= rank(participant.level); ++i) {
                ++counts[levels().at(i).first];
                // Totals add both roles together, level by level.
                ++totals[levels().at(i).first];
            }
        }
        QJsonObject entry;
        for (const auto &level : levels())
            entry.insert(level.first, counts.value(level.first));
        const QString goal = goalFor(role, snapshot.themesByRole.value(role));
        // A role with no themes gets a null goal rather than an empty string.
        entry.insert(QStringLiteral("goal"), goal.isEmpty() ? QJsonValue() : QJsonValue(goal));
        byRole.insert(role, entry);
    }
    QJsonObject totalsObject;
    for (const auto &level : levels())
        totalsObject.insert(level.first, totals.value(level.first));

    const QJsonObject stream{
        {QStringLiteral("title"), QStringLiteral("Программа «Тивола»")},
        {QStringLiteral("description"),
         QStringLiteral("Подростки проходят видеокурс, родители — академию.")},
        {QStringLiteral("by_role"), byRole},
        {QStringLiteral("totals"), totalsObject},
    };
    QJsonObject roleLabels;
    for (const QString &role : participantRoles)
        roleLabels.insert(role, roleLabel(role));
    QJsonArray levelList;
    for (const auto &[key, label] : levels())
        levelList.append(
            QJsonObject{{QStringLiteral("key"), key}, {QStringLiteral("label"), label}});
    // generated_at is the snapshot's read time, not the moment the report is built.
    return {
        {QStringLiteral("generated_at"), storedTime(snapshot.readAt)},
        {QStringLiteral("streams"), QJsonArray{stream}},
        {QStringLiteral("role_labels"), roleLabels},
        {QStringLiteral("engagement_levels"), levelList},
    };
}

// One row per participant in snapshot order. The role is shown only as teen or, for anything else,
// parent.
QByteArray exportXlsx(const Snapshot &snapshot)
{
    XlsxSheet sheet{QStringLiteral("Участники"),
                    {QStringLiteral("ID"), QStringLiteral("ФИО"), QStringLiteral("Роль"),
                     QStringLiteral("Уровень вовлечённости"), QStringLiteral("Дата регистрации")},
                    {}};
    for (const Participant &participant : snapshot.participants) {
        sheet.rows.append({participant.id, participant.displayName,
                           participant.role == QLatin1String("teen") ? QStringLiteral("Подросток")
                                                                     : QStringLiteral("Родитель"),
                           levelLabel(participant.level), participant.createdAt});
    }
    return writeXlsx({sheet}, snapshot.readAt);
}

} // namespace Participation
