#pragma once

#include "support/SupportRules.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Database;

struct ChatMessage
{
    bool fromBot = false;
    QString content;
    SupportRules::Tier tier = SupportRules::Tier::None;
    QString createdAt;
};

// Where a person stands in the feedback chain (SupportRules).
struct ChainState
{
    bool awaitingFeedback = false;
    int unhelpfulMarks = 0;
    bool mentorUnlocked = false;
};

// The chatbot's stored state per person: the conversation, the feedback chain and the day's count
// of assistant answers. Every change is one statement, so instances on one database never lose
// each other's writes.
class ChatbotStore
{
public:
    explicit ChatbotStore(const Database &database);

    ChainState chain(qint64 userId) const;
    // The newest messages, oldest first.
    QList<ChatMessage> history(qint64 userId, int newest) const;
    // A question and its answer; the answer now waits for "Помогло?".
    void recordExchange(qint64 userId, const QString &question, const QString &reply,
                        SupportRules::Tier tier) const;
    // "Помогло?" answered; unchanged when nothing was waiting for it.
    ChainState recordFeedback(qint64 userId, bool helpful, int marksToUnlock) const;
    void clearHistory(qint64 userId) const;
    // Takes the unlock and the marks (a mentor request was sent); false when it was not unlocked.
    bool takeMentorUnlock(qint64 userId) const;

    int assistantAnswersOn(qint64 userId, QDate day) const;
    // Counts one more assistant answer unless the day's limit is reached: the new count, or
    // nothing when the limit stands.
    std::optional<int> reserveAssistantAnswer(qint64 userId, QDate day, int limit) const;
    // Gives back a reservation the service did not use.
    void releaseAssistantAnswer(qint64 userId, QDate day) const;

private:
    const Database &m_database;
};
