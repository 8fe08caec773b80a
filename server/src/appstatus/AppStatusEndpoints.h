#pragma once

#include "appstatus/AppSettings.h"
#include "http/ApiResponse.h"

#include <QDeadlineTimer>

class Router;

// GET /api/app-status: read before sign-in, so it needs no token.
class AppStatusEndpoints
{
public:
    explicit AppStatusEndpoints(const Database &database);

    void registerRoutes(Router &router) const;

private:
    ApiResponse currentAnswer() const;

    AppSettings m_settings;
    // Every client asks at start and on resume. An answer a second or two old is harmless (an
    // operator's change reaches clients a moment later), and this spares the database a read on
    // each one. Routes are answered on the main thread only.
    mutable ApiResponse m_answer;
    mutable QDeadlineTimer m_answerExpires{0};
};
