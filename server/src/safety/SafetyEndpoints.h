#pragma once

#include "http/Router.h"
#include "safety/SafetyAcknowledgements.h"

// POST /api/safety/acknowledge: the program reports that a signed-in user closed the crisis
// screen shown for one of the server's safety cases.
class SafetyEndpoints
{
public:
    explicit SafetyEndpoints(const Database &database);

    void registerRoutes(Router &router) const;

private:
    HandlerResult acknowledge(const ApiRequest &request) const;

    SafetyAcknowledgements m_acknowledgements;
};
