#pragma once

class Router;

// The teen's mood area: GET /api/mood/wellness-prompt, asked once when a teen's home opens.
class MoodEndpoints
{
public:
    void registerRoutes(Router &router) const;
};
