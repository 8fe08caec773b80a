#pragma once

#include "support/AssistantClient.h"
#include "support/ChatbotStore.h"
#include "support/FaqIndex.h"

#include "learning/ProgrammeClock.h"

#include <QJsonObject>

#include <memory>
#include <optional>

class Database;
class Router;
struct ApiRequest;
struct ApiResponse;

// The support chatbot for teens and parents: POST /api/chatbot (a question answered by the
// reference base or the assistant, see SupportRules), GET and DELETE /api/chatbot/history and
// POST /api/chatbot/feedback ("Помогло?").
class ChatbotEndpoints
{
public:
    explicit ChatbotEndpoints(const Database &database);
    ~ChatbotEndpoints();

    void registerRoutes(Router &router);

private:
    struct Question;

    const FaqIndex &index();
    QJsonObject counters(qint64 userId, const ChainState &chain) const;
    ApiResponse answer(const Question &question, SupportRules::Tier tier,
                       const QString &reply) const;
    ApiResponse afterAssistant(const Question &question, const std::optional<FaqIndex::Match> &faq,
                               const AssistantOutcome &outcome) const;

    const Database &m_database;
    ChatbotStore m_store;
    ProgrammeClock m_clock;
    AssistantClient m_assistant;
    std::unique_ptr<FaqIndex> m_index; // built from the stored base on the first question
};
