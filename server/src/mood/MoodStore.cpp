/*
 * Reads and writes the mood diary's tables through Database. mood_entries holds one record per
 * user and day, with its lists as compact JSON text and its day as ISO text. mood_streaks holds
 * one row per user with the last series length and its last living day. Every read of records goes
 * through the shared column list and entryFrom, and the rows rememberSeries writes are what
 * longerSeriesCount compares.
 */
#include "mood/MoodStore.h"

#include "db/Database.h"
#include "db/StoredTime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace {

// This order is the order entryFrom reads by index (0 is id, 11 is tags); a column added or moved
// must change both.
const QString columns = QStringLiteral(
    "id, user_id, day, created_at, updated_at, emotion_word, emotion_group, mood, energy, "
    "factors, note, tags");

// ISO text (yyyy-MM-dd) sorts in the same order as the days, which ORDER BY day and the
// alive_until comparison rely on.
QString dayText(QDate day)
{
    return day.toString(Qt::ISODate);
}

QString listText(const QStringList &items)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(items)).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON array gives an empty list, and a non-string item becomes an empty
// string.
QStringList listFrom(const QString &text)
{
    QStringList items;
    for (const QJsonValue &item : QJsonDocument::fromJson(text.toUtf8()).array())
        items.append(item.toString());
    return items;
}

MoodEntry entryFrom(const QSqlQuery &query)
{
    MoodEntry entry;
    entry.id = query.value(0).toLongLong();
    entry.userId = query.value(1).toLongLong();
    entry.day = QDate::fromString(query.value(2).toString(), Qt::ISODate);
    entry.createdAt = fromStoredTime(query.value(3).toString());
    entry.updatedAt = fromStoredTime(query.value(4).toString());
    entry.record.emotionWord = query.value(5).toString();
    entry.record.emotionGroup = query.value(6).toString();
    entry.record.mood = query.value(7).toInt();
    if (!query.value(8).isNull())
        entry.record.energy = query.value(8).toInt();
    entry.record.factors = listFrom(query.value(9).toString());
    entry.record.note = query.value(10).toString();
    entry.record.tags = listFrom(query.value(11).toString());
    return entry;
}

// No energy is written as a null int, so the column holds NULL and entryFrom leaves energy unset
// on the way back.
QVariant energyValue(const MoodRecordInput &record)
{
    return record.energy ? QVariant(*record.energy) : QVariant(QMetaType::fromType<int>());
}

} // namespace

MoodStore::MoodStore(const Database &database)
    : m_database(database)
{}

MoodEntry MoodStore::save(qint64 userId, QDate day, const MoodRecordInput &record,
                          const QDateTime &now) const
{
    // A second save for the same user and day updates the existing row in place: its id, day and
    // created_at stay, while updated_at and every record field take the new values. RETURNING
    // hands back the row as stored, so the caller sees the merged result.
    return m_database.read(
        QStringLiteral(
            "INSERT INTO mood_entries (user_id, day, created_at, updated_at, emotion_word, "
            "emotion_group, mood, energy, factors, note, tags) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
            "ON CONFLICT (user_id, day) DO UPDATE SET updated_at = excluded.updated_at, "
            "emotion_word = excluded.emotion_word, emotion_group = excluded.emotion_group, "
            "mood = excluded.mood, energy = excluded.energy, factors = excluded.factors, "
            "note = excluded.note, tags = excluded.tags RETURNING %1")
            .arg(columns),
        {userId, dayText(day), storedTime(now), storedTime(now), record.emotionWord,
         record.emotionGroup, record.mood, energyValue(record), listText(record.factors),
         record.note, listText(record.tags)},
        [](QSqlQuery &query) {
            query.next();
            return entryFrom(query);
        });
}

MoodEntry MoodStore::correct(const MoodEntry &entry, const MoodRecordInput &record,
                             const QDateTime &now) const
{
    // Updates by id only. The answer is built from the given entry rather than read back, so it
    // keeps that entry's id, user, day and createdAt.
    m_database.run(QStringLiteral("UPDATE mood_entries SET updated_at = ?, emotion_word = ?, "
                                  "emotion_group = ?, mood = ?, energy = ?, factors = ?, "
                                  "note = ?, tags = ? WHERE id = ?"),
                   {storedTime(now), record.emotionWord, record.emotionGroup, record.mood,
                    energyValue(record), listText(record.factors), record.note,
                    listText(record.tags), entry.id});
    MoodEntry corrected = entry;
    corrected.record = record;
    corrected.updatedAt = now;
    return corrected;
}

std::optional<MoodEntry> MoodStore::entry(qint64 id) const
{
    return m_database.read(QStringLiteral("SELECT %1 FROM mood_entries WHERE id = ?").arg(columns),
                           {id}, [](QSqlQuery &query) -> std::optional<MoodEntry> {
                               if (!query.next())
                                   return std::nullopt;
                               return entryFrom(query);
                           });
}

QList<MoodEntry> MoodStore::history(qint64 userId, int limit) const
{
    // Newest day first; with at most one row per day, limit is a count of days.
    return m_database.read(
        QStringLiteral("SELECT %1 FROM mood_entries WHERE user_id = ? ORDER BY day DESC LIMIT ?")
            .arg(columns),
        {userId, limit}, [](QSqlQuery &query) {
            QList<MoodEntry> entries;
            while (query.next())
                entries.append(entryFrom(query));
            return entries;
        });
}

QList<QDate> MoodStore::recordDays(qint64 userId) const
{
    // Ascending and one per day, the shape MoodStreakRules::evaluate expects.
    return m_database.read(
        QStringLiteral("SELECT day FROM mood_entries WHERE user_id = ? ORDER BY day"), {userId},
        [](QSqlQuery &query) {
            QList<QDate> days;
            while (query.next())
                days.append(QDate::fromString(query.value(0).toString(), Qt::ISODate));
            return days;
        });
}

int MoodStore::diaryDayCount(qint64 userId) const
{
    return m_database.read(QStringLiteral("SELECT COUNT(*) FROM mood_entries WHERE user_id = ?"),
                           {userId}, [](QSqlQuery &query) {
                               query.next();
                               return query.value(0).toInt();
                           });
}

void MoodStore::rememberSeries(qint64 userId, int streak, QDate aliveUntil) const
{
    // One row per user, overwritten each time; an invalid aliveUntil is written as empty text
    // instead of a day.
    m_database.run(
        QStringLiteral("INSERT INTO mood_streaks (user_id, streak, alive_until) "
                       "VALUES (?, ?, ?) ON CONFLICT (user_id) DO UPDATE SET "
                       "streak = excluded.streak, alive_until = excluded.alive_until"),
        {userId, streak, aliveUntil.isValid() ? dayText(aliveUntil) : QStringLiteral("")});
}

int MoodStore::longerSeriesCount(int streak, QDate today) const
{
    // Equal lengths give the same count: with living series of 12, 12 and 7, both 12s get 0 and
    // the 7 gets 2.
    return m_database.read(
        QStringLiteral("SELECT COUNT(*) FROM mood_streaks WHERE alive_until >= ? AND streak > ?"),
        {dayText(today), streak}, [](QSqlQuery &query) {
            query.next();
            return query.value(0).toInt();
        });
}
