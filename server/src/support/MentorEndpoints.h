#pragma once

#include "support/ChatbotStore.h"
#include "support/MentorRequestStore.h"

#include "learning/ProgrammeClock.h"

class Database;
class Router;

// Mentor requests from teens and parents: GET /api/mentor/topics, POST /api/mentor/request (only
// with the mentor unlocked by the chatbot's chain, at most one a day, see SupportRules) and
// GET /api/mentor/requests (one's own, newest first).
class MentorEndpoints
{
public:
    explicit MentorEndpoints(const Database &database);

    void registerRoutes(Router &router) const;

private:
    const Database &m_database;
    ChatbotStore m_chatbot;
    MentorRequestStore m_requests;
    ProgrammeClock m_clock;
};
