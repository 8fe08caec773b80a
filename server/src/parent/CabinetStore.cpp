/*
 * Keeps the parent cabinet's library in parent_tips, parent_dialogs and parent_algorithms, and
 * each parent's count of visit days in parent_tip_days. addMissing seeds the library by id without
 * overwriting rows that exist. The readers return lists ordered by id or single entries by id,
 * with an algorithm's steps held as a JSON array in one column. visitDay is a single upsert that
 * counts a given day at most once per parent.
 */
#include "parent/CabinetStore.h"

#include "db/Database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace {

// Reverses stepsJson; text that is not a JSON array gives no steps.
QStringList stepsFrom(const QString &json)
{
    QStringList steps;
    for (const QJsonValue &step : QJsonDocument::fromJson(json.toUtf8()).array())
        steps.append(step.toString());
    return steps;
}

QString stepsJson(const QStringList &steps)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(steps)).toJson(QJsonDocument::Compact));
}

// COUNT(*) returns one row even for an empty table, so next() lands on a row and an empty table
// gives 0.
int count(const Database &database, const QString &table)
{
    // table is one of this file's literals.
    return database.read(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table), {},
                         [](QSqlQuery &row) {
                             row.next();
                             return row.value(0).toInt();
                         });
}

// Field order follows the SELECT in dialog(): id, title, situation, wrong_text, why_wrong,
// right_text, why_right. These are matched to the struct's members by aggregate order.
ParentDialog dialogFrom(const QSqlQuery &row)
{
    return ParentDialog{row.value(0).toLongLong(), row.value(1).toString(), row.value(2).toString(),
                        row.value(3).toString(),   row.value(4).toString(), row.value(5).toString(),
                        row.value(6).toString()};
}

} // namespace

CabinetStore::CabinetStore(const Database &database)
    : m_database(database)
{}

void CabinetStore::addMissing(const CabinetContent &content) const
{
    // Each entry is its own insert and an id already stored is skipped. Running the seed again
    // therefore adds only new ids and leaves stored rows' texts as they are, even when the seed's
    // text differs.
    for (const ParentTip &tip : content.tips) {
        m_database.run(QStringLiteral("INSERT INTO parent_tips (id, text) VALUES (?, ?) "
                                      "ON CONFLICT (id) DO NOTHING"),
                       {tip.id, tip.text});
    }
    for (const ParentDialog &dialog : content.dialogs) {
        m_database.run(QStringLiteral("INSERT INTO parent_dialogs (id, title, situation, "
                                      "wrong_text, why_wrong, right_text, why_right) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO NOTHING"),
                       {dialog.id, dialog.title, dialog.situation, dialog.wrong, dialog.whyWrong,
                        dialog.right, dialog.whyRight});
    }
    // Steps are stored as one compact JSON array text per algorithm.
    for (const ParentAlgorithm &algorithm : content.algorithms) {
        m_database.run(QStringLiteral("INSERT INTO parent_algorithms (id, title, steps) "
                                      "VALUES (?, ?, ?) ON CONFLICT (id) DO NOTHING"),
                       {algorithm.id, algorithm.title, stepsJson(algorithm.steps)});
    }
}

int CabinetStore::tipCount() const
{
    return count(m_database, QStringLiteral("parent_tips"));
}

int CabinetStore::dialogCount() const
{
    return count(m_database, QStringLiteral("parent_dialogs"));
}

int CabinetStore::algorithmCount() const
{
    return count(m_database, QStringLiteral("parent_algorithms"));
}

QList<ParentTip> CabinetStore::tipsUpTo(int last) const
{
    // Ascending by id, which for tips is day order; ids above last are left out.
    return m_database.read(
        QStringLiteral("SELECT id, text FROM parent_tips WHERE id <= ? "
                       "ORDER BY id"),
        {last}, [](QSqlQuery &rows) {
            QList<ParentTip> tips;
            while (rows.next())
                tips.append({rows.value(0).toLongLong(), rows.value(1).toString()});
            return tips;
        });
}

std::optional<ParentTip> CabinetStore::tip(qint64 id) const
{
    // nullopt when no tip has this id.
    return m_database.read(QStringLiteral("SELECT id, text FROM parent_tips WHERE id = ?"), {id},
                           [](QSqlQuery &row) -> std::optional<ParentTip> {
                               if (!row.next())
                                   return std::nullopt;
                               return ParentTip{row.value(0).toLongLong(), row.value(1).toString()};
                           });
}

QList<ParentDialog> CabinetStore::dialogs() const
{
    // Only id, title and situation are read; the other text fields stay empty, so these entries
    // serve lists only.
    return m_database.read(
        QStringLiteral("SELECT id, title, situation FROM parent_dialogs ORDER BY id"), {},
        [](QSqlQuery &rows) {
            QList<ParentDialog> dialogs;
            while (rows.next()) {
                ParentDialog dialog;
                dialog.id = rows.value(0).toLongLong();
                dialog.title = rows.value(1).toString();
                dialog.situation = rows.value(2).toString();
                dialogs.append(dialog);
            }
            return dialogs;
        });
}

std::optional<ParentDialog> CabinetStore::dialog(qint64 id) const
{
    return m_database.read(QStringLiteral("SELECT id, title, situation, wrong_text, why_wrong, "
                                          "right_text, why_right FROM parent_dialogs WHERE id = ?"),
                           {id}, [](QSqlQuery &row) -> std::optional<ParentDialog> {
                               if (!row.next())
                                   return std::nullopt;
                               return dialogFrom(row);
                           });
}

QList<ParentAlgorithm> CabinetStore::algorithms() const
{
    // Each row's steps column is parsed back into the list, so steps_count reflects the stored
    // JSON.
    return m_database.read(QStringLiteral("SELECT id, title, steps FROM parent_algorithms "
                                          "ORDER BY id"),
                           {}, [](QSqlQuery &rows) {
                               QList<ParentAlgorithm> algorithms;
                               while (rows.next()) {
                                   algorithms.append({rows.value(0).toLongLong(),
                                                      rows.value(1).toString(),
                                                      stepsFrom(rows.value(2).toString())});
                               }
                               return algorithms;
                           });
}

std::optional<ParentAlgorithm> CabinetStore::algorithm(qint64 id) const
{
    return m_database.read(
        QStringLiteral("SELECT id, title, steps FROM parent_algorithms WHERE id = ?"), {id},
        [](QSqlQuery &row) -> std::optional<ParentAlgorithm> {
            if (!row.next())
                return std::nullopt;
            return ParentAlgorithm{row.value(0).toLongLong(), row.value(1).toString(),
                                   stepsFrom(row.value(2).toString())};
        });
}

int CabinetStore::visitDay(qint64 userId, const QDate &day) const
{
    // One statement, so two instances answering the same parent at once count the day once.
    const std::optional<int> counted = m_database.read(
        QStringLiteral("INSERT INTO parent_tip_days (user_id, days, last_day) VALUES (?, 1, ?) "
                       "ON CONFLICT (user_id) DO UPDATE SET days = parent_tip_days.days + 1, "
                       "last_day = excluded.last_day "
                       "WHERE parent_tip_days.last_day < excluded.last_day "
                       "RETURNING days"),
        {userId, day.toString(Qt::ISODate)}, [](QSqlQuery &row) -> std::optional<int> {
            if (!row.next())
                return std::nullopt;
            return row.value(0).toInt();
        });
    // A row back means this call counted the day. Otherwise the stored total is read, and it is 0
    // when the parent has no row.
    if (counted)
        return *counted;
    // This day was counted already.
    return m_database.read(QStringLiteral("SELECT days FROM parent_tip_days WHERE user_id = ?"),
                           {userId},
                           [](QSqlQuery &row) { return row.next() ? row.value(0).toInt() : 0; });
}
