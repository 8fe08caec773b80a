/*
 * Serves the learning routes for signed-in teens and parents. Each request maps the user's role to
 * an audience, and targetOf checks the path id against the catalog and turns away staff, malformed
 * ids, unknown records and records of the other audience. Handlers then work on the learner's
 * whole programme from programmeOf, which judges the catalog's copy and the stored progress under
 * LearningRules at one moment. Lesson routes go through onOpenLesson, which finds the lesson in
 * that judged programme, refuses it while it is locked and passes the action an OpenLesson of
 * references. Completions go to m_progress; video progress reports go through PositionWrites and
 * are answered once the write is done.
 */
#include "learning/LearningEndpoints.h"

#include "http/Router.h"
#include "learning/LearningInput.h"
#include "learning/LearningJson.h"

#include <QJsonArray>

namespace {

// The answer for a role that audienceOf maps to no audience; courses and targetOf both return it
// before reading anything else.
ApiResponse notForStaff()
{
    return ApiResponse::error(StatusCode::Forbidden,
                              QStringLiteral("Курс доступен только подросткам и родителям"));
}

// Shared by the three video actions, which each check hasVideo first, so a lesson without a video
// never reaches position writes or a watched completion.
ApiResponse noVideo()
{
    return ApiResponse::error(StatusCode::UnprocessableEntity,
                              QStringLiteral("У этого урока нет видео"));
}

} // namespace

// Texts and owner look-up for a theme id; targetOf calls owner through the member pointer, so the
// catalog method chosen here decides which records an id is searched among.
const LearningEndpoints::RecordKind LearningEndpoints::courseRecord{
    QStringLiteral("Некорректный номер темы"), QStringLiteral("Тема не найдена"),
    QStringLiteral("Эта тема"), &CourseCatalog::audienceOfCourse};
const LearningEndpoints::RecordKind LearningEndpoints::lessonRecord{
    QStringLiteral("Некорректный номер урока"), QStringLiteral("Урок не найден"),
    QStringLiteral("Этот урок"), &CourseCatalog::audienceOfLesson};

LearningEndpoints::LearningEndpoints(const Database &database)
    : m_catalog(database),
      m_progress(database),
      m_certificates(database),
      m_positions(std::make_unique<PositionWrites>(database))
{}

// route registers every handler as Access::SignedIn and copies the answer lambda into it;
// lessonAction adds POST routes whose action runs only once onOpenLesson has found the lesson
// open.
void LearningEndpoints::registerRoutes(Router &router) const
{
    // Teens and parents alike, each within their own programme; the handlers refuse staff.
    const auto route = [&](HttpMethod method, const char *path, auto answer) {
        router.add(
            method, QString::fromLatin1(path), Access::SignedIn,
            [answer](const ApiRequest &request) -> HandlerResult { return answer(request); });
    };
    // The inner lambda captures action and request by reference, which holds only because
    // onOpenLesson calls it before returning; anything an action runs later must copy what it
    // needs, as reportProgress does.
    const auto lessonAction = [&](const char *path, auto action) {
        route(HttpMethod::Post, path, [this, action](const ApiRequest &request) {
            return onOpenLesson(request,
                                [&](const OpenLesson &open) { return action(open, request); });
        });
    };

    route(HttpMethod::Get, "/api/courses",
          [this](const ApiRequest &request) { return courses(request); });
    route(HttpMethod::Get, "/api/courses/<id>/lessons",
          [this](const ApiRequest &request) { return courseLessons(request); });
    // Reading a lesson also goes through onOpenLesson, so a locked lesson answers 403 with its
    // unlock message instead of its content.
    route(HttpMethod::Get, "/api/lessons/<id>", [this](const ApiRequest &request) {
        return onOpenLesson(request, [](const OpenLesson &open) {
            return ApiResponse::json(
                {{QStringLiteral("lesson"), LearningJson::lesson(open.lesson)}});
        });
    });
    // The start is stamped with open.now, the moment the programme was judged, not a fresh clock
    // reading.
    lessonAction("/api/lessons/<id>/start", [this](const OpenLesson &open, const ApiRequest &) {
        m_progress.markStarted(open.user.id, open.lesson.content.id, open.now);
        return ApiResponse::json({{QStringLiteral("started"), true}});
    });
    lessonAction("/api/lessons/<id>/complete",
                 [this](const OpenLesson &open, const ApiRequest &) { return complete(open); });
    lessonAction("/api/lessons/<id>/mark-watched",
                 [this](const OpenLesson &open, const ApiRequest &) { return markWatched(open); });
    lessonAction("/api/lessons/<id>/mark-watched-external",
                 [this](const OpenLesson &open, const ApiRequest &request) {
                     return markWatchedExternally(open, request.body);
                 });
    lessonAction("/api/lessons/<id>/video-progress",
                 [this](const OpenLesson &open, const ApiRequest &request) {
                     return reportProgress(open, request.body);
                 });
}

// Every theme of the learner's audience, judged with their progress; teens get the ambassador
// record as well, with the certificate only if CertificateStore holds one.
ApiResponse LearningEndpoints::courses(const ApiRequest &request) const
{
    const std::optional<Audience> audience = audienceOf(request.user->role);
    if (!audience)
        return notForStaff();
    const Programme programme = programmeOf(*request.user, *audience).programme;
    QJsonArray courses;
    for (const ThemeView &theme : programme.themes)
        courses.append(LearningJson::course(theme));
    QJsonObject answer{{QStringLiteral("courses"), courses}};
    // The ambassador certificate is the teens' programme's; parents have none.
    if (*audience == Audience::Teen)
        answer.insert(
            QStringLiteral("ambassador"),
            LearningJson::ambassador(
                programme, m_certificates.held(request.user->id, CertificateKind::Ambassador)));
    return ApiResponse::json(answer);
}

// Checks run in a fixed order: role, id syntax, existence, audience. For example, a parent asking
// for a teen lesson with a valid id gets 403 "Этот урок — из курса для подростков", not 404,
// because the record exists.
std::variant<LearningEndpoints::Target, ApiResponse>
LearningEndpoints::targetOf(const ApiRequest &request, const RecordKind &kind) const
{
    const std::optional<Audience> audience = audienceOf(request.user->role);
    if (!audience)
        return notForStaff();
    const std::optional<qint64> id
        = LearningInput::recordId(request.pathParameters.value(QStringLiteral("id")));
    if (!id)
        return ApiResponse::error(StatusCode::UnprocessableEntity, kind.malformed);
    // Calls the catalog method named in kind; the catalog answers from its per-audience copies,
    // which may be up to snapshotLifetime old.
    const std::optional<Audience> owner = (m_catalog.*kind.owner)(*id);
    if (!owner)
        return ApiResponse::error(StatusCode::NotFound, kind.missing);
    if (*owner != *audience) {
        return ApiResponse::error(StatusCode::Forbidden,
                                  QStringLiteral("%1 — из курса для %2")
                                      .arg(kind.subject,
                                           *owner == Audience::Parent
                                               ? QStringLiteral("родителей")
                                               : QStringLiteral("подростков")));
    }
    return Target{*audience, *id};
}

ApiResponse LearningEndpoints::courseLessons(const ApiRequest &request) const
{
    const auto target = targetOf(request, courseRecord);
    if (const ApiResponse *refusal = std::get_if<ApiResponse>(&target))
        return *refusal;
    // The structured binding copies audience and id out of the variant, which has just been shown
    // to hold a Target.
    const auto [audience, courseId] = std::get<Target>(target);

    // A closed theme still lists its lessons, each closed with the theme's reason.
    const Programme programme = programmeOf(*request.user, audience).programme;
    // Found through the freshly judged programme, so each listed lesson carries its own unlocked
    // flag and message.
    const ThemeView *theme = programme.theme(courseId);
    if (!theme) // removed since the look-up above
        return ApiResponse::error(StatusCode::NotFound, courseRecord.missing);
    QJsonArray lessons;
    for (const LessonView &lesson : theme->lessons)
        lessons.append(LearningJson::lesson(lesson));
    return ApiResponse::json({{QStringLiteral("lessons"), lessons}});
}

// Resolves the lesson like targetOf, then finds where it sits in the judged programme; a locked
// lesson answers 403 with the rule's unlockMessage, and the action never runs.
HandlerResult LearningEndpoints::onOpenLesson(const ApiRequest &request,
                                              const LessonAction &action) const
{
    const auto target = targetOf(request, lessonRecord);
    if (const ApiResponse *refusal = std::get_if<ApiResponse>(&target))
        return *refusal;
    const auto [audience, lessonId] = std::get<Target>(target);

    // Programme and now come from the same judgement, so every write made by the action uses the
    // moment the unlock rules were checked at.
    const auto [programme, now] = programmeOf(*request.user, audience);
    const std::optional<Programme::LessonPlace> place = programme.lesson(lessonId);
    if (!place) // removed since the look-up above
        return ApiResponse::error(StatusCode::NotFound, lessonRecord.missing);
    if (!place->lesson->unlocked)
        return ApiResponse::error(StatusCode::Forbidden, place->lesson->unlockMessage);
    // OpenLesson holds references into request.user and the local programme; they are valid only
    // while action runs, and vanish when this function returns.
    return action(OpenLesson{*request.user, programme, *place->theme, *place->lesson, now});
}

// Only steps without video complete this way; a video lesson completes through mark-watched,
// mark-watched-external or a progress report crossing the watched share.
ApiResponse LearningEndpoints::complete(const OpenLesson &open) const
{
    if (open.lesson.content.hasVideo()) {
        return ApiResponse::error(StatusCode::UnprocessableEntity,
                                  QStringLiteral("Этот урок засчитывается после просмотра видео"));
    }
    return ApiResponse::json(LearningJson::completion(completeLesson(open, CompletionPath::Step)));
}

// Marking watched needs a video. A lesson that is already completed skips the watched-share check,
// and m_progress.complete then reports newlyCompleted false, so the answer says "Урок уже
// пройден".
ApiResponse LearningEndpoints::markWatched(const OpenLesson &open) const
{
    if (!open.lesson.content.hasVideo())
        return noVideo();
    if (!open.lesson.progress.completed && !LearningRules::canMarkWatched(open.lesson.progress)) {
        return ApiResponse::error(
            StatusCode::UnprocessableEntity,
            QStringLiteral("Видео ещё не досмотрено: урок засчитывается, когда просмотрено %1 % "
                           "ролика")
                .arg(LearningRules::watchedPercent));
    }
    return ApiResponse::json(
        LearningJson::completion(completeLesson(open, CompletionPath::MarkWatched)));
}

// Only the optional source field is checked; when it is absent or "browser" the lesson is
// completed by the External path without any position being needed.
ApiResponse LearningEndpoints::markWatchedExternally(const OpenLesson &open,
                                                     const QJsonObject &body) const
{
    if (!open.lesson.content.hasVideo())
        return noVideo();
    if (const std::optional<QString> problem = LearningInput::problemWithExternalSource(body))
        return ApiResponse::error(StatusCode::UnprocessableEntity, *problem);
    // The learner's word is all there is to go on: the player offers this when it cannot show
    // the video, and a lesson the learner cannot play must not block the programme.
    return ApiResponse::json(
        LearningJson::completion(completeLesson(open, CompletionPath::External)));
}

// Stores the reported position and answers from a continuation once the write finishes; the lesson
// completes here only when the stored figures reach the watched share.
HandlerResult LearningEndpoints::reportProgress(const OpenLesson &open,
                                                const QJsonObject &body) const
{
    if (!open.lesson.content.hasVideo())
        return noVideo();
    // LearningInput has already dropped fractions and clamped the position to the duration when
    // the duration is known.
    const auto report = LearningInput::videoReport(body);
    if (const QString *problem = std::get_if<QString>(&report))
        return ApiResponse::error(StatusCode::UnprocessableEntity, *problem);
    const auto [position, duration] = std::get<LearningInput::VideoReport>(report);

    // Every answer has the two flags; only a report that completes the lesson adds the completion
    // record.
    const auto answer = [](bool autoCompleted, bool canMarkWatched) {
        return QJsonObject{{QStringLiteral("auto_completed"), autoCompleted},
                           {QStringLiteral("can_mark_watched"), canMarkWatched}};
    };
    // A copy so the continuation can overwrite it with the stored figures and judge
    // can_mark_watched on what was kept, not on this report alone.
    LessonProgress progress = open.lesson.progress;
    // A completed lesson has nothing left to judge; a report without a duration cannot be
    // judged and is not kept (the offline queue sends zeros for what it lacks).
    if (progress.completed || duration <= 0)
        return ApiResponse::json(answer(false, LearningRules::canMarkWatched(progress)));

    // The request's records are gone once the handler returns: the answer keeps copies.
    const Completion completion = completionOf(open, CompletionPath::Video);
    QFuture<WatchedPosition> stored = m_positions->record(
        PositionReport{open.user.id, open.lesson.content.id, position, duration, open.now});
    // The continuation captures this, so the endpoints object must outlive every pending report;
    // the rest is captured by value.
    return stored.then([this, completion, progress, answer](WatchedPosition where) mutable {
        progress.furthestSecond = where.furthestSecond;
        progress.durationSeconds = where.durationSeconds;
        // Judged on the furthest second and duration the write returned, so this report's own
        // position does not decide it.
        if (!LearningRules::watchedEnough(where.furthestSecond, where.durationSeconds))
            return ApiResponse::json(answer(false, LearningRules::canMarkWatched(progress)));
        // Of two reports crossing the share side by side, the one that completed the lesson
        // says so; the other is told there is nothing left to do.
        const CompletionOutcome outcome = m_progress.complete(completion);
        // When another report already completed the lesson, the object holds only the two flags.
        QJsonObject completed
            = outcome.newlyCompleted ? LearningJson::completion(outcome) : QJsonObject();
        completed.insert(QStringLiteral("auto_completed"), outcome.newlyCompleted);
        completed.insert(QStringLiteral("can_mark_watched"), false);
        return ApiResponse::json(completed);
    });
}

// The theme's lesson count and the programme's theme count are taken from the judged programme at
// open.now and travel with the lesson in a value that outlives OpenLesson.
Completion LearningEndpoints::completionOf(const OpenLesson &open, CompletionPath path) const
{
    return Completion{open.user.id,
                      open.lesson.content,
                      path,
                      int(open.theme.lessons.size()),
                      open.programme.themesInProgramme(),
                      open.now};
}

CompletionOutcome LearningEndpoints::completeLesson(const OpenLesson &open,
                                                    CompletionPath path) const
{
    return m_progress.complete(completionOf(open, path));
}

// The learner's progress is read first, and its now serves both the rules' evaluation and the
// returned moment, so the judgement and later writes agree on the time.
LearningEndpoints::JudgedProgramme LearningEndpoints::programmeOf(const User &user,
                                                                  Audience audience) const
{
    const LearnerProgress learner = m_progress.learner(user.id, audience);
    return {LearningRules::evaluate(audience, m_catalog.programme(audience), learner.lessons,
                                    learner.finishedThemes, learner.now),
            learner.now};
}
