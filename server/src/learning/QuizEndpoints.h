#pragma once

#include "http/ApiResponse.h"
#include "learning/CourseCatalog.h"
#include "learning/ProgrammeClock.h"
#include "learning/ProgressStore.h"
#include "learning/QuizStore.h"

#include <variant>

class Router;
struct ApiRequest;

// A lesson's quiz: GET /api/quizzes/<id> gives its questions without the right answers, POST
// /api/quizzes/<id>/submit scores the learner's answers and grants the quiz's points once. Who
// may take a quiz when, and how it is scored, is LearningRules'.
class QuizEndpoints
{
public:
    explicit QuizEndpoints(const Database &database);

    void registerRoutes(Router &router) const;

private:
    // The quiz of the path once it is known to be open to the learner, or the refusal.
    std::variant<QuizContent, ApiResponse> openQuiz(const ApiRequest &request) const;

    ApiResponse questions(const ApiRequest &request) const;
    ApiResponse submit(const ApiRequest &request) const;

    CourseCatalog m_catalog;
    ProgressStore m_progress;
    ProgrammeClock m_clock;
    QuizStore m_quizzes;
};
