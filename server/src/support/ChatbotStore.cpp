/*
 * Keeps the chatbot's per-person rows in three tables: chatbot_messages holds the conversation,
 * chatbot_chain the feedback chain, and chatbot_usage the count of assistant answers per person
 * and ISO day. Each state change is a conditional SQL statement whose WHERE clause carries the
 * rule: feedback counts only while awaiting_feedback is 1, an unlock is taken only when set, and a
 * reservation succeeds only below the limit. Results come back through RETURNING or a re-read of
 * the chain. recordExchange and clearHistory group their statements in a transaction.
 */
#include "support/ChatbotStore.h"

#include "db/Database.h"
#include "db/StoredTime.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// A stored tier name that matches none of the three tiers reads back as None.
SupportRules::Tier tierFromName(const QString &name)
{
    using SupportRules::Tier;
    for (Tier tier : {Tier::Faq, Tier::Ai, Tier::None}) {
        if (SupportRules::tierName(tier) == name)
            return tier;
    }
    return Tier::None;
}

// The day is stored as yyyy-MM-dd text. Reserving, releasing and reading must all use this format
// to meet the same row.
QString dayText(QDate day)
{
    return day.toString(Qt::ISODate);
}

} // namespace

ChatbotStore::ChatbotStore(const Database &database)
    : m_database(database)
{}

ChainState ChatbotStore::chain(qint64 userId) const
{
    return m_database.read(
        QStringLiteral("SELECT awaiting_feedback, unhelpful_marks, mentor_unlocked "
                       "FROM chatbot_chain WHERE user_id = ?"),
        {userId}, [](QSqlQuery &query) {
            // A person who has never asked has no chain row and gets the default state: not
            // waiting, no marks, not unlocked.
            if (!query.next())
                return ChainState{};
            return ChainState{query.value(0).toInt() != 0, query.value(1).toInt(),
                              query.value(2).toInt() != 0};
        });
}

QList<ChatMessage> ChatbotStore::history(qint64 userId, int newest) const
{
    // Takes the newest rows by id, then reverses them. For example, with ids 1 to 5 and newest 3,
    // the query yields 5, 4, 3 and the result is 3, 4, 5.
    QList<ChatMessage> messages = m_database.read(
        QStringLiteral("SELECT role, content, tier, created_at FROM chatbot_messages "
                       "WHERE user_id = ? ORDER BY id DESC LIMIT ?"),
        {userId, newest}, [](QSqlQuery &query) {
            QList<ChatMessage> found;
            while (query.next()) {
                found.append(ChatMessage{
                    query.value(0).toString() == QLatin1String("bot"), query.value(1).toString(),
                    tierFromName(query.value(2).toString()), query.value(3).toString()});
            }
            return found;
        });
    std::reverse(messages.begin(), messages.end());
    return messages;
}

void ChatbotStore::recordExchange(qint64 userId, const QString &question, const QString &reply,
                                  SupportRules::Tier tier) const
{
    const QString now = storedNow();
    Transaction transaction(m_database);
    const QString insert = QStringLiteral("INSERT INTO chatbot_messages (user_id, role, content, "
                                          "tier, created_at) VALUES (?, ?, ?, ?, ?)");
    // The question row carries the None tier's name; only the bot row records which tier answered.
    // Both rows share one timestamp.
    m_database.run(insert,
                   {userId, QStringLiteral("user"), question,
                    SupportRules::tierName(SupportRules::Tier::None), now});
    m_database.run(insert,
                   {userId, QStringLiteral("bot"), reply, SupportRules::tierName(tier), now});
    // Creates the chain row on the first exchange. Later exchanges only set awaiting_feedback
    // again, keeping the marks and the unlock.
    m_database.run(QStringLiteral("INSERT INTO chatbot_chain (user_id, awaiting_feedback, "
                                  "updated_at) VALUES (?, 1, ?) ON CONFLICT (user_id) DO UPDATE "
                                  "SET awaiting_feedback = 1, updated_at = excluded.updated_at"),
                   {userId, now});
    transaction.commit();
}

ChainState ChatbotStore::recordFeedback(qint64 userId, bool helpful, int marksToUnlock) const
{
    if (helpful) {
        // "Helpful" resets the marks but leaves an unlock that was already earned.
        m_database.run(QStringLiteral("UPDATE chatbot_chain SET awaiting_feedback = 0, "
                                      "unhelpful_marks = 0, updated_at = ? "
                                      "WHERE user_id = ? AND awaiting_feedback = 1"),
                       {storedNow(), userId});
    } else {
        // SQLite evaluates SET against the old row, so both additions use the same old count. With
        // marksToUnlock 2 and 1 mark already, the new count is 2, which meets 2 and unlocks.
        m_database.run(QStringLiteral("UPDATE chatbot_chain SET awaiting_feedback = 0, "
                                      "unhelpful_marks = unhelpful_marks + 1, "
                                      "mentor_unlocked = CASE WHEN unhelpful_marks + 1 >= ? THEN 1 "
                                      "ELSE mentor_unlocked END, updated_at = ? "
                                      "WHERE user_id = ? AND awaiting_feedback = 1"),
                       {marksToUnlock, storedNow(), userId});
    }
    // When the WHERE matched no row, this returns the chain unchanged.
    return chain(userId);
}

void ChatbotStore::clearHistory(qint64 userId) const
{
    Transaction transaction(m_database);
    m_database.run(QStringLiteral("DELETE FROM chatbot_messages WHERE user_id = ?"), {userId});
    m_database.run(QStringLiteral("UPDATE chatbot_chain SET awaiting_feedback = 0, updated_at = ? "
                                  "WHERE user_id = ?"),
                   {storedNow(), userId});
    transaction.commit();
}

bool ChatbotStore::takeMentorUnlock(qint64 userId) const
{
    // Goes through read() because of RETURNING. A row comes back only if the unlock was set, so of
    // two racing calls only one gets true.
    return m_database.read(
        QStringLiteral("UPDATE chatbot_chain SET mentor_unlocked = 0, unhelpful_marks = 0, "
                       "awaiting_feedback = 0, updated_at = ? "
                       "WHERE user_id = ? AND mentor_unlocked = 1 RETURNING user_id"),
        {storedNow(), userId}, [](QSqlQuery &query) { return query.next(); });
}

int ChatbotStore::assistantAnswersOn(qint64 userId, QDate day) const
{
    return m_database.read(
        QStringLiteral("SELECT ai_messages FROM chatbot_usage WHERE user_id = ? AND day = ?"),
        {userId, dayText(day)},
        [](QSqlQuery &query) { return query.next() ? query.value(0).toInt() : 0; });
}

std::optional<int> ChatbotStore::reserveAssistantAnswer(qint64 userId, QDate day, int limit) const
{
    // A limit of zero or below refuses at once, without touching the table.
    if (limit <= 0)
        return std::nullopt;
    // The first answer of a day inserts the count 1. After that, the update runs only while the
    // count is below the limit, and a skipped update returns no row. With limit 3 the calls return
    // 1, 2 and 3, and the fourth returns nothing.
    return m_database.read(
        QStringLiteral("INSERT INTO chatbot_usage (user_id, day, ai_messages) VALUES (?, ?, 1) "
                       "ON CONFLICT (user_id, day) DO UPDATE "
                       "SET ai_messages = chatbot_usage.ai_messages + 1 "
                       "WHERE chatbot_usage.ai_messages < ? RETURNING ai_messages"),
        {userId, dayText(day), limit}, [](QSqlQuery &query) -> std::optional<int> {
            if (!query.next())
                return std::nullopt;
            return query.value(0).toInt();
        });
}

void ChatbotStore::releaseAssistantAnswer(qint64 userId, QDate day) const
{
    // The decrement stops at 0, so a release without a matching reservation cannot make the count
    // negative.
    m_database.run(QStringLiteral("UPDATE chatbot_usage SET ai_messages = ai_messages - 1 "
                                  "WHERE user_id = ? AND day = ? AND ai_messages > 0"),
                   {userId, dayText(day)});
}
