#pragma once

#include "app/ScreenModel.h"
#include "screens/education/LessonRecord.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QVariant>

#include <optional>

// One lesson and its progress: tells the server it was started, completes a lesson without
// video on request, acts on the server's verdicts on watch progress, hands out the reward and
// moves on after a video watched outside the program. The state moves one way only: not
// watched → (marking) → watched and completed.
class LessonDetailScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 lessonId READ lessonId WRITE setLessonId NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(bool hasQuiz READ hasQuiz WRITE setHasQuiz NOTIFY changed)
    Q_PROPERTY(QVariant quizId READ quizId WRITE setQuizId NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool completing READ completing NOTIFY changed)
    Q_PROPERTY(bool marking READ marking NOTIFY changed)
    Q_PROPERTY(bool videoWatched READ videoWatched NOTIFY changed)
    Q_PROPERTY(bool completed READ completed NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool hasLesson READ hasLesson NOTIFY changed)
    Q_PROPERTY(bool fullscreen READ fullscreen NOTIFY changed)
    Q_PROPERTY(LessonRecord lesson READ lesson NOTIFY changed)
    Q_PROPERTY(QString displayTitle READ displayTitle NOTIFY changed)
    Q_PROPERTY(QString kindLabel READ kindLabel NOTIFY changed)
    Q_PROPERTY(bool showXp READ showXp NOTIFY changed)
    Q_PROPERTY(QString videoKey READ videoKey NOTIFY changed)
    Q_PROPERTY(QString streamUrl READ streamUrl NOTIFY changed)
    Q_PROPERTY(bool showWatchHint READ showWatchHint NOTIFY changed)
    Q_PROPERTY(QString watchHintText READ watchHintText NOTIFY changed)
    Q_PROPERTY(QString watchHintIcon READ watchHintIcon NOTIFY changed)
    Q_PROPERTY(Action action READ action NOTIFY changed)
    Q_PROPERTY(QString actionText READ actionText NOTIFY changed)
    Q_PROPERTY(bool quizVisible READ quizVisible NOTIFY changed)
    Q_PROPERTY(bool trackProgress READ trackProgress NOTIFY changed)

public:
    using ScreenModel::ScreenModel;

    // What the control under the description is.
    enum class Action {
        None, // a video not watched yet: completion comes from watching
        Done, // a disabled button saying the lesson is done
        Complete, // a lesson without video: the user confirms it
        MarkWatched, // a video the server counts as watched, on a lesson not completed yet
    };
    Q_ENUM(Action)

    qint64 lessonId() const { return m_lessonId; }
    void setLessonId(qint64 lessonId);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    bool hasQuiz() const { return m_hasQuiz; }
    void setHasQuiz(bool hasQuiz);
    QVariant quizId() const { return m_quizId; }
    void setQuizId(const QVariant &quizId);

    bool loading() const { return m_loading; }
    bool completing() const { return m_completing; }
    bool marking() const { return m_marking; }
    bool videoWatched() const { return m_videoWatched; }
    bool completed() const { return m_completed; }
    QString errorMessage() const { return m_errorMessage; }
    bool hasLesson() const { return m_lesson.has_value(); }
    bool fullscreen() const { return m_fullscreen; }
    LessonRecord lesson() const { return m_lesson.value_or(LessonRecord{}); }

    QString displayTitle() const;
    QString kindLabel() const;
    bool showXp() const;
    bool hasVideo() const;
    QString videoKey() const;
    QString streamUrl() const;
    bool showWatchHint() const;
    QString watchHintText() const;
    QString watchHintIcon() const;
    Action action() const;
    QString actionText() const;
    bool quizVisible() const;
    bool trackProgress() const { return !m_videoWatched && !m_completed; }

    // "Готово +10 XP, +5 баллов" and its shorter forms.
    static QString rewardText(const QJsonObject &result);

    Q_INVOKABLE void load();
    QCoro::Task<> runLoad();
    // The button of a lesson without video.
    Q_INVOKABLE void complete();
    QCoro::Task<> runComplete();
    // The button of a video the server already counts as watched.
    Q_INVOKABLE void markWatched();
    Q_INVOKABLE void openQuiz() const;
    // Back leaves the full screen first, the screen only then.
    Q_INVOKABLE void back();

    // Called by the player.
    Q_INVOKABLE void onVideoProgress(const QJsonObject &answer);
    Q_INVOKABLE void confirmExternalWatch(const QJsonObject &result);
    QCoro::Task<> onVideoFinished(std::optional<QJsonObject> progressData = std::nullopt);
    QCoro::Task<> onExternalWatchConfirmed(QJsonObject result);
    Q_INVOKABLE void applyFullscreenLayout(bool on);

    struct CompletionHandling
    {
        bool popOnSuccess = true;
        bool showFeedback = true;
    };
    QCoro::Task<> handleCompletionResult(QJsonObject result, CompletionHandling handling);
    QCoro::Task<> openNextLesson();

Q_SIGNALS:
    void changed();

private:
    QString audience() const;
    QCoro::Task<> runMarkWatched();
    void setCompletedState();
    void closeScreen();

    qint64 m_lessonId = 0;
    QString m_title;
    bool m_hasQuiz = false;
    QVariant m_quizId;
    bool m_loading = true;
    bool m_completing = false;
    bool m_marking = false;
    bool m_videoWatched = false;
    bool m_completed = false;
    QString m_errorMessage;
    bool m_fullscreen = false;
    std::optional<LessonRecord> m_lesson;
};
