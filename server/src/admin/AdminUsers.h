#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

class Database;

// The administrator's view of the accounts: the list with its search, one user's detail with
// what they have done, and the export of everyone.
namespace AdminUsers {

// How many users one list answer holds at most; a search narrows it down.
constexpr qsizetype mostListed = 500;
constexpr qsizetype longestSearch = 100;

// The list, newest first: role "" for every role; search: matched case-insensitively in the
// name and the e-mail (on this side, so Cyrillic letters match in every database).
QJsonArray list(const Database &database, const QString &role, const QString &search);
QJsonArray recent(const Database &database, int count);
QJsonArray socialWorkers(const Database &database);

// A user's balance (xp, points, level) as the area that keeps it reckons it.
using BalanceSource = std::function<QJsonObject(const Database &, qint64 userId)>;
// Until the rewards area keeps balances: XP as earned in lessons, points and level unknown.
QJsonObject earnedInLessons(const Database &database, qint64 userId);

std::optional<QJsonObject> detail(const Database &database, qint64 userId,
                                  const BalanceSource &balance);

// "Участники проекта": every account with its activity counts.
QByteArray workbook(const Database &database, const QDateTime &readAt);

} // namespace AdminUsers
