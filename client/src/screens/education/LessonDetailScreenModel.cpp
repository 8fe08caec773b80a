/*
 * Drives one lesson screen. It tells the server the lesson was started, fetches it, then moves it
 * from not watched to watched and completed along one of four paths: the complete button, the
 * mark-watched button, the player's progress verdicts, or an external watch confirmation. Each
 * path ends in setCompletedState followed by handleCompletionResult. That call refreshes the user
 * when a reward came, shows the reward, plays the theme celebration and may pop the screen. The
 * m_marking, m_completing and m_completed flags keep paths from running twice, and coroutines
 * re-check a QPointer after awaits because the model can be destroyed meanwhile.
 */
#include "screens/education/LessonDetailScreenModel.h"

#include "app/Navigator.h"
#include "app/Routes.h"
#include "services/ApiService.h"
#include "services/AuthService.h"
#include "services/CallOutcome.h"
#include "services/VideoCdn.h"
#include "utils/DetachedTask.h"
#include "utils/Json.h"
#include "utils/PropertyAssign.h"
#include "widgets/mascot/MascotCelebration.h"

#include <QJsonArray>
#include <QPointer>

namespace {

// Display time of the reward message bar, passed to showMessage.
constexpr int rewardMessageMs = 4000;

// Completions that come from watching keep the screen and say nothing: the player goes on.
constexpr LessonDetailScreenModel::CompletionHandling quietlyStay{false, false};

// Builds "/lessons/42" or, with an action, "/lessons/42/start"; a null action addresses the lesson
// itself.
QString lessonPath(qint64 lessonId, const char *action = nullptr)
{
    QString path = QStringLiteral("/lessons/%1").arg(lessonId);
    if (action)
        path += QLatin1Char('/') + QLatin1String(action);
    return path;
}

// Opening the screen tells the server the lesson was started, even if the user leaves at once.
QCoro::Task<QJsonObject> startAndFetch(qint64 lessonId)
{
    co_await ApiService::post(lessonPath(lessonId, "start"), QJsonObject());
    const QJsonObject answer = co_await ApiService::get(lessonPath(lessonId));
    // Only the inner `lesson` object is returned; when it is missing, an empty object comes back.
    co_return answer.value(QStringLiteral("lesson")).toObject();
}

} // namespace

void LessonDetailScreenModel::setLessonId(qint64 lessonId)
{
    assignProperty(this, m_lessonId, lessonId, &LessonDetailScreenModel::changed);
}

void LessonDetailScreenModel::setTitle(const QString &title)
{
    assignProperty(this, m_title, title, &LessonDetailScreenModel::changed);
}

void LessonDetailScreenModel::setHasQuiz(bool hasQuiz)
{
    assignProperty(this, m_hasQuiz, hasQuiz, &LessonDetailScreenModel::changed);
}

void LessonDetailScreenModel::setQuizId(const QVariant &quizId)
{
    assignProperty(this, m_quizId, quizId, &LessonDetailScreenModel::changed);
}

QString LessonDetailScreenModel::audience() const
{
    return VideoCdn::audienceFolder(AuthService::role());
}

QString LessonDetailScreenModel::displayTitle() const
{
    // The fetched lesson's own title is used once loaded. Until then, or when it is empty, the
    // title passed to the screen is shown.
    return m_lesson && !m_lesson->title.isEmpty() ? m_lesson->title : m_title;
}

QString LessonDetailScreenModel::kindLabel() const
{
    // Before loading, lesson() is a default LessonRecord, so the label comes from an empty record.
    return lesson().kindLabel();
}

bool LessonDetailScreenModel::showXp() const
{
    return !AuthService::isParent();
}

bool LessonDetailScreenModel::hasVideo() const
{
    return m_lesson && m_lesson->hasVideo();
}

QString LessonDetailScreenModel::videoKey() const
{
    // Both video values stay empty until a lesson with video has loaded. Both use the audience
    // folder of the current role.
    return hasVideo() ? VideoCdn::cacheStorageKey(m_lesson->videoUrl, audience()) : QString();
}

QString LessonDetailScreenModel::streamUrl() const
{
    return hasVideo() ? ApiService::resolveLessonVideoUrl(m_lesson->json, audience()) : QString();
}

bool LessonDetailScreenModel::showWatchHint() const
{
    // The hint disappears on completion but still shows during marking, when its text turns into
    // the saving notice.
    return hasVideo() && !m_completed;
}

QString LessonDetailScreenModel::watchHintText() const
{
    const bool parent = AuthService::isParent();
    // Order matters: a running mark-watched call beats the watched state, which beats the per-role
    // instructions.
    if (m_marking)
        return parent ? QStringLiteral("Сохраняем прогресс…")
                      : QStringLiteral("Сохраняем прогресс и начисляем награды…");
    if (m_videoWatched)
        return QStringLiteral("Видео уже просмотрено — отметьте урок, чтобы сохранить прогресс.");
    if (parent)
        return QStringLiteral("Посмотрите видео до конца. Чтобы развернуть на весь экран, нажмите "
                              "кнопку ⛶ в правом верхнем углу плеера.");
    return QStringLiteral("Посмотрите видео — награды начисляются автоматически.");
}

QString LessonDetailScreenModel::watchHintIcon() const
{
    return AuthService::isParent() ? QStringLiteral("fullscreen") : QStringLiteral("play_circle");
}

LessonDetailScreenModel::Action LessonDetailScreenModel::action() const
{
    // Nothing is shown before the lesson loads. After completion the action is Done, with or
    // without video.
    if (!m_lesson)
        return Action::None;
    if (m_completed)
        return Action::Done;
    if (!hasVideo())
        return Action::Complete;
    // The server counts the video as watched but has not completed the lesson (an earlier
    // mark-watched call failed half-way): the player no longer reports progress, so without
    // this button the lesson could never be completed.
    return m_videoWatched ? Action::MarkWatched : Action::None;
}

QString LessonDetailScreenModel::actionText() const
{
    switch (action()) {
    case Action::None:
        return {};
    case Action::Done:
        // Done reads "Урок завершён" for a lesson without video; for a video the wording depends
        // on the role.
        if (!hasVideo())
            return QStringLiteral("Урок завершён");
        return AuthService::isParent() ? QStringLiteral("Урок просмотрен")
                                       : QStringLiteral("Баллы начислены");
    case Action::Complete:
        return lesson().completeButtonLabel();
    case Action::MarkWatched:
        return QStringLiteral("Отметить урок просмотренным");
    }
    return {};
}

bool LessonDetailScreenModel::quizVisible() const
{
    // A quiz shows only when flagged and given an id that is neither invalid nor null.
    // openNextLesson passes an invalid QVariant for a lesson without quiz.
    return m_hasQuiz && m_quizId.isValid() && !m_quizId.isNull();
}

QString LessonDetailScreenModel::rewardText(const QJsonObject &result)
{
    const int xp = Json::intOr(result, QStringLiteral("xp_earned"));
    const int points = Json::intOr(result, QStringLiteral("points_earned"));
    const QString message
        = Json::textOr(result, QStringLiteral("message"), QStringLiteral("Готово"));
    // With xp 10 and points 5 this gives "Готово +10 XP, +5 баллов". When both are zero or less,
    // only the message is returned.
    if (xp >= 1 && points >= 1)
        return QStringLiteral("%1 +%2 XP, +%3 баллов").arg(message).arg(xp).arg(points);
    if (points > 0)
        return QStringLiteral("%1 +%2 баллов").arg(message).arg(points);
    if (xp > 0)
        return QStringLiteral("%1 +%2 XP").arg(message).arg(xp);
    return message;
}

void LessonDetailScreenModel::load()
{
    startOperation([this] { return runLoad(); });
}

QCoro::Task<> LessonDetailScreenModel::runLoad()
{
    const QPointer<LessonDetailScreenModel> self(this);
    const auto answer = co_await outcomeOf(startAndFetch(m_lessonId), QString());
    if (!self)
        co_return;
    m_loading = false;
    // The error text is replaced by whatever failure the outcome carries, on success as on
    // failure.
    m_errorMessage = answer.failure;
    if (answer.succeeded) {
        // The watched and completed flags are taken from the server only here; afterwards they
        // only move forward through setCompletedState.
        m_lesson = LessonRecord::fromJson(*answer.value);
        m_videoWatched = m_lesson->videoWatched;
        m_completed = m_lesson->completed;
    }
    Q_EMIT changed();
}

void LessonDetailScreenModel::complete()
{
    startOperation([this] { return runComplete(); });
}

QCoro::Task<> LessonDetailScreenModel::runComplete()
{
    const QPointer<LessonDetailScreenModel> self(this);
    // A second tap while a call runs, or after completion, does nothing.
    if (m_completing || m_completed)
        co_return;
    m_completing = true;
    Q_EMIT changed();
    const auto result = co_await outcomeOf(
        ApiService::post(lessonPath(m_lessonId, "complete"), QJsonObject()), QString());
    if (!self)
        co_return;
    if (result.succeeded) {
        setCompletedState();
        // Default handling: the reward is shown and the screen is popped.
        const CompletionHandling announceAndClose;
        co_await handleCompletionResult(*result.value, announceAndClose);
    } else if (!result.failure.isEmpty() && isShown()) {
        Navigator::instance()->showMessage(result.failure, QColor(BrandColours::errorRed));
    }
    // handleCompletionResult may have awaited a refresh or a celebration, so the guard is needed
    // again before touching members.
    if (!self)
        co_return;
    m_completing = false;
    Q_EMIT changed();
}

void LessonDetailScreenModel::markWatched()
{
    // runMarkWatched has no guard of its own, so repeated taps are stopped here.
    if (m_marking || m_completed)
        return;
    DetachedTask::start(runMarkWatched(), this);
}

void LessonDetailScreenModel::setCompletedState()
{
    // Setting all three ends any pending marking and also hides the watch hint and stops
    // trackProgress.
    m_videoWatched = true;
    m_completed = true;
    m_marking = false;
    Q_EMIT changed();
}

void LessonDetailScreenModel::onVideoProgress(const QJsonObject &answer)
{
    // Verdicts arriving after completion or during a marking call are ignored.
    if (m_completed || m_marking)
        return;
    // `auto_completed` means the server already completed the lesson, so its answer is the
    // completion result itself; `can_mark_watched` only leads to the mark-watched call.
    if (Json::boolIsTrue(answer, QStringLiteral("auto_completed")))
        DetachedTask::start(onVideoFinished(answer), this);
    else if (Json::boolIsTrue(answer, QStringLiteral("can_mark_watched")))
        DetachedTask::start(onVideoFinished(), this);
}

void LessonDetailScreenModel::confirmExternalWatch(const QJsonObject &result)
{
    DetachedTask::start(onExternalWatchConfirmed(result), this);
}

QCoro::Task<> LessonDetailScreenModel::onVideoFinished(std::optional<QJsonObject> progressData)
{
    if (m_marking || m_completed)
        co_return;
    if (progressData && Json::boolIsTrue(*progressData, QStringLiteral("auto_completed"))) {
        // Completed before the celebration is awaited: answers arriving while it is open are
        // then ignored instead of celebrating twice.
        setCompletedState();
        co_await handleCompletionResult(*progressData, quietlyStay);
    } else if (!m_videoWatched) {
        co_await runMarkWatched();
    }
}

QCoro::Task<> LessonDetailScreenModel::runMarkWatched()
{
    const QPointer<LessonDetailScreenModel> self(this);
    // m_marking is raised before the call, so onVideoProgress and markWatched ignore further
    // triggers until it ends.
    m_marking = true;
    Q_EMIT changed();
    const auto result = co_await outcomeOf(
        ApiService::post(lessonPath(m_lessonId, "mark-watched"), QJsonObject()), QString());
    if (!self)
        co_return;
    // On failure marking clears so it can be tried again, and the lesson stays not watched.
    if (!result.succeeded) {
        m_marking = false;
        Q_EMIT changed();
        if (!result.failure.isEmpty() && isShown())
            Navigator::instance()->showMessage(result.failure, QColor(BrandColours::errorRed));
        co_return;
    }
    setCompletedState();
    co_await handleCompletionResult(*result.value, quietlyStay);
}

QCoro::Task<> LessonDetailScreenModel::onExternalWatchConfirmed(QJsonObject result)
{
    const QPointer<LessonDetailScreenModel> self(this);
    if (m_marking || m_completed)
        co_return;
    setCompletedState();
    // Shows the reward but keeps the screen, so openNextLesson can replace it afterwards.
    const CompletionHandling announceAndStay{false, true};
    co_await handleCompletionResult(result, announceAndStay);
    if (self && isShown())
        co_await openNextLesson();
}

QCoro::Task<> LessonDetailScreenModel::handleCompletionResult(QJsonObject result,
                                                              CompletionHandling handling)
{
    const QPointer<LessonDetailScreenModel> self(this);
    const int xp = Json::intOr(result, QStringLiteral("xp_earned"));
    const int points = Json::intOr(result, QStringLiteral("points_earned"));
    // Once the screen is no longer shown, nothing is announced, refreshed or celebrated.
    if (!isShown())
        co_return;
    // Level, XP and points shown elsewhere are current before the message speaks of them.
    if (xp > 0 || points > 0)
        co_await outcomeOf(AuthService::refreshUser(), QString());
    if (!self || !isShown())
        co_return;
    if (handling.showFeedback)
        Navigator::instance()->showMessage(rewardText(result), QColor(BrandColours::sage),
                                           rewardMessageMs);
    if (Json::boolIsTrue(result, QStringLiteral("theme_completed"))) {
        const bool lastTheme = Json::boolIsTrue(result, QStringLiteral("is_last_theme"));
        // The celebration gets the title passed to the screen, not the fetched one.
        QCoro::Task<> celebration = MascotCelebration::themeCompleted(lastTheme, m_title);
        co_await std::move(celebration);
        if (!self || !isShown())
            co_return;
    }
    // Only the complete button's default handling pops; the quiet and external paths pass false.
    if (handling.popOnSuccess)
        closeScreen();
}

void LessonDetailScreenModel::closeScreen()
{
    auto *navigator = Navigator::instance();
    // Pops only while this screen is on top, so a screen pushed meanwhile is not closed instead.
    if (!navigator->stack().isEmpty() && navigator->stack().last().id == routeId())
        navigator->pop();
}

QCoro::Task<> LessonDetailScreenModel::openNextLesson()
{
    const QPointer<LessonDetailScreenModel> self(this);
    // Without a course id there is no list to search, so the screen stays as it is.
    if (!m_lesson || !m_lesson->courseId)
        co_return;
    const auto answer = co_await outcomeOf(
        ApiService::get(QStringLiteral("/courses/%1/lessons").arg(*m_lesson->courseId)), QString());
    if (!self || !isShown())
        co_return;
    const QJsonArray lessons = answer.succeeded
        ? answer.value->value(QStringLiteral("lessons")).toArray()
        : QJsonArray();
    // Walks the course's lessons up to the current one. The first later lesson that is unlocked
    // and has an id then replaces this screen.
    bool afterCurrent = false;
    for (const QJsonValue &value : lessons) {
        const LessonRecord next = LessonRecord::fromJson(value.toObject());
        if (!afterCurrent) {
            afterCurrent = next.id == m_lessonId;
            continue;
        }
        if (!next.unlocked || !next.id)
            continue;
        Navigator::instance()->replace(
            Routes::lessonDetail,
            {{QStringLiteral("lessonId"), *next.id},
             {QStringLiteral("title"), next.title.isEmpty() ? QStringLiteral("Урок") : next.title},
             {QStringLiteral("hasQuiz"), next.hasQuiz},
             {QStringLiteral("quizId"), next.quizId ? QVariant(*next.quizId) : QVariant()}});
        co_return;
    }
    // When no later open lesson exists, or the list failed to load and came back empty, the screen
    // closes.
    closeScreen();
}

void LessonDetailScreenModel::openQuiz() const
{
    // Even a visible quiz opens only after the lesson is completed.
    if (quizVisible() && m_completed)
        Navigator::instance()->push(Routes::quiz, {{QStringLiteral("quizId"), m_quizId}});
}

void LessonDetailScreenModel::applyFullscreenLayout(bool on)
{
    m_fullscreen = on;
    Q_EMIT changed();
}

void LessonDetailScreenModel::back()
{
    if (m_fullscreen)
        applyFullscreenLayout(false);
    else
        Navigator::instance()->pop();
}
