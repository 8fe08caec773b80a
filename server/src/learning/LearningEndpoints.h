#pragma once

#include "certificates/CertificateStore.h"
#include "http/ApiResponse.h"
#include "http/Router.h"
#include "learning/CourseCatalog.h"
#include "learning/LearningRules.h"
#include "learning/PositionWrites.h"
#include "learning/ProgressStore.h"

#include <functional>
#include <memory>
#include <variant>

struct ApiRequest;
struct User;

// The learning programme: themes, their lessons and a learner's progress (GET /api/courses,
// GET /api/courses/<id>/lessons, GET /api/lessons/<id> and the lesson's POST actions). The rules
// are LearningRules'; these routes read and check input, ask the rules, store and answer.
class LearningEndpoints
{
public:
    explicit LearningEndpoints(const Database &database);

    void registerRoutes(Router &router) const;

private:
    // What a lesson action works on once the lesson was found open to the learner.
    struct OpenLesson
    {
        const User &user;
        const Programme &programme;
        const ThemeView &theme;
        const LessonView &lesson;
        QDateTime now;
    };
    using LessonAction = std::function<HandlerResult(const OpenLesson &)>;

    // A theme or a lesson named by the path, and how to speak of it.
    struct RecordKind
    {
        QString malformed;
        QString missing;
        QString subject; // "Этот урок", as the start of a sentence
        std::optional<Audience> (CourseCatalog::*owner)(qint64) const;
    };
    static const RecordKind courseRecord;
    static const RecordKind lessonRecord;

    // The learner's audience and the id of the path once the record is known to be in their
    // programme, or the answer that refuses it.
    struct Target
    {
        Audience audience;
        qint64 id;
    };
    std::variant<Target, ApiResponse> targetOf(const ApiRequest &request,
                                               const RecordKind &kind) const;

    ApiResponse courses(const ApiRequest &request) const;
    ApiResponse courseLessons(const ApiRequest &request) const;
    // Finds the lesson of the path, refuses it when it is not the learner's or not open yet,
    // and runs the action on it.
    HandlerResult onOpenLesson(const ApiRequest &request, const LessonAction &action) const;

    ApiResponse complete(const OpenLesson &open) const;
    ApiResponse markWatched(const OpenLesson &open) const;
    ApiResponse markWatchedExternally(const OpenLesson &open, const QJsonObject &body) const;
    // Answers once the report's group of writes is committed (PositionWrites).
    HandlerResult reportProgress(const OpenLesson &open, const QJsonObject &body) const;
    Completion completionOf(const OpenLesson &open, CompletionPath path) const;
    CompletionOutcome completeLesson(const OpenLesson &open, CompletionPath path) const;

    // The learner's programme as the rules judge it now, with the moment they judged by.
    struct JudgedProgramme
    {
        Programme programme;
        QDateTime now;
    };
    JudgedProgramme programmeOf(const User &user, Audience audience) const;

    CourseCatalog m_catalog;
    ProgressStore m_progress;
    CertificateStore m_certificates;
    std::unique_ptr<PositionWrites> m_positions;
};
