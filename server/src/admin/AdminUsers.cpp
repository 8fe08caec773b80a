/*
 * Reads accounts for the console through Database::read with bound parameters and turns each row
 * into JSON via listedUser. That helper depends on the SELECT's first five columns being id,
 * display_name, role, email, created_at in that order. list applies the search in C++ after the
 * query and stops once mostListed users are kept. detail merges the user row with ActivityCounts'
 * per-user counts and the figures from a BalanceSource. workbook writes every account with one
 * extra column per ActivityCounts source.
 */
#include "admin/AdminUsers.h"

#include "admin/ActivityCounts.h"
#include "admin/XlsxBook.h"
#include "db/Database.h"

#include <QSqlQuery>

namespace AdminUsers {

namespace {

// Relies on column positions, so any query passed here must start with listColumns' five columns.
QJsonObject listedUser(const QSqlQuery &query)
{
    return {
        {QStringLiteral("id"), query.value(0).toLongLong()},
        {QStringLiteral("display_name"), query.value(1).toString()},
        {QStringLiteral("role"), query.value(2).toString()},
        {QStringLiteral("email"), query.value(3).toString()},
        {QStringLiteral("created_at"), query.value(4).toString()},
    };
}

const QString listColumns
    = QStringLiteral("SELECT id, display_name, role, email, created_at FROM users");

} // namespace

// The role is bound as a parameter and the SQL gains its WHERE only when a role is given. Newest
// registrations come first, and the higher id wins a tie on created_at.
QJsonArray list(const Database &database, const QString &role, const QString &search)
{
    const QString sql = listColumns
        + (role.isEmpty() ? QString() : QStringLiteral(" WHERE role = ?"))
        + QStringLiteral(" ORDER BY created_at DESC, id DESC");
    return database.read(
        sql, role.isEmpty() ? QVariantList{} : QVariantList{role}, [&search](QSqlQuery &query) {
            QJsonArray users;
            // The loop ends when the rows run out or mostListed users have been kept. Rows skipped
            // by the search do not count, so a search matching 10 of 2000 users reads all 2000 and
            // returns 10.
            while (query.next() && users.size() < mostListed) {
                // A row is kept when the search is empty or occurs in display_name (column 1) or
                // email (column 3), ignoring case.
                if (!search.isEmpty()
                    && !query.value(1).toString().contains(search, Qt::CaseInsensitive)
                    && !query.value(3).toString().contains(search, Qt::CaseInsensitive)) {
                    continue;
                }
                users.append(listedUser(query));
            }
            return users;
        });
}

QJsonArray recent(const Database &database, int count)
{
    // Unlike list, the cap here is the bound LIMIT, and there is no search.
    return database.read(listColumns + QStringLiteral(" ORDER BY created_at DESC, id DESC LIMIT ?"),
                         {count}, [](QSqlQuery &query) {
                             QJsonArray users;
                             while (query.next())
                                 users.append(listedUser(query));
                             return users;
                         });
}

QJsonArray socialWorkers(const Database &database)
{
    // The role is fixed in the SQL, and this list has no cap.
    return database.read(listColumns
                             + QStringLiteral(" WHERE role = 'social_worker' "
                                              "ORDER BY created_at DESC, id DESC"),
                         {}, [](QSqlQuery &query) {
                             QJsonArray workers;
                             while (query.next())
                                 workers.append(listedUser(query));
                             return workers;
                         });
}

QJsonObject earnedInLessons(const Database &database, qint64 userId)
{
    // COALESCE makes the sum 0 for a user with no lesson_progress rows. Only "xp" is returned, so
    // points and level are absent from the detail.
    return {{QStringLiteral("xp"),
             database.read(QStringLiteral("SELECT COALESCE(SUM(xp_earned), 0) FROM lesson_progress "
                                          "WHERE user_id = ?"),
                           {userId}, [](QSqlQuery &query) {
                               return query.next() ? query.value(0).toLongLong() : qint64(0);
                           })}};
}

std::optional<QJsonObject> detail(const Database &database, qint64 userId,
                                  const BalanceSource &balance)
{
    std::optional<QJsonObject> user = database.read(
        QStringLiteral("SELECT id, display_name, role, email, created_at, birth_date, "
                       "is_super_admin FROM users WHERE id = ?"),
        {userId}, [](QSqlQuery &query) -> std::optional<QJsonObject> {
            if (!query.next())
                return std::nullopt;
            QJsonObject record = listedUser(query);
            // A NULL birth_date becomes JSON null rather than an empty string. is_super_admin
            // becomes true for any nonzero stored value.
            record.insert(QStringLiteral("birth_date"),
                          query.isNull(5) ? QJsonValue() : QJsonValue(query.value(5).toString()));
            record.insert(QStringLiteral("is_super_admin"), query.value(6).toInt() != 0);
            return record;
        });
    if (!user)
        return std::nullopt;
    // Counts are merged first and balance figures second. A repeated key keeps the later value, so
    // balance figures override counts and both override fields from the users row.
    const QJsonObject counts = ActivityCounts::forUser(database, userId);
    for (auto it = counts.begin(); it != counts.end(); ++it)
        user->insert(it.key(), it.value());
    const QJsonObject figures = balance(database, userId);
    for (auto it = figures.begin(); it != figures.end(); ++it)
        user->insert(it.key(), it.value());
    return user;
}

QByteArray workbook(const Database &database, const QDateTime &readAt)
{
    // Activity for all users is read once, before the user query, rather than once per row.
    const auto activity = ActivityCounts::forEveryone(database);
    XlsxSheet sheet{QStringLiteral("Участники проекта"),
                    {QStringLiteral("ID"), QStringLiteral("ФИО"), QStringLiteral("Email"),
                     QStringLiteral("Роль"), QStringLiteral("Дата рождения"),
                     QStringLiteral("Дата регистрации")},
                    {}};
    // Headings are appended in the same sources() order that fills each row, so every count lands
    // under its own heading.
    for (const ActivitySource &source : ActivityCounts::sources())
        sheet.headings.append(source.heading);
    database.read(QStringLiteral("SELECT id, display_name, email, role, birth_date, created_at "
                                 "FROM users ORDER BY id"),
                  {}, [&](QSqlQuery &query) {
                      while (query.next()) {
                          const qint64 id = query.value(0).toLongLong();
                          QVariantList row{id,
                                           query.value(1),
                                           query.value(2),
                                           query.value(3),
                                           query.value(4),
                                           query.value(5)};
                          // A user with no entry in a source's map gets that map's default value
                          // instead of an empty cell.
                          for (const ActivitySource &source : ActivityCounts::sources())
                              row.append(activity.value(source.field).value(id));
                          sheet.rows.append(row);
                      }
                      // The return value is only there because read needs one; it is discarded.
                      return 0;
                  });
    return writeXlsx({sheet}, readAt);
}

} // namespace AdminUsers
