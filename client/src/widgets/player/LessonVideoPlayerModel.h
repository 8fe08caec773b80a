#pragma once

#include "app/ScreenModel.h"
#include "services/LessonVideoPlaybackError.h"
#include "services/player/MediaController.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

// The lesson video player of the lesson screen and the offline lessons screen: chooses the
// source, plays it with its own controls, reports the watch progress every second (queued when
// the server cannot be reached), notices sound without a picture, and when the video cannot be
// shown here explains why and offers the ways out (browser, file manager, retry, confirming the
// lesson as watched elsewhere). The host hears progress answers, the external confirmation and
// requests to enter or leave full screen through signals.
class LessonVideoPlayerModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 lessonId READ lessonId WRITE setLessonId NOTIFY inputsChanged)
    Q_PROPERTY(QString cacheKey READ cacheKey WRITE setCacheKey NOTIFY inputsChanged)
    Q_PROPERTY(QString streamUrl READ streamUrl WRITE setStreamUrl NOTIFY inputsChanged)
    Q_PROPERTY(bool fullscreen READ fullscreen WRITE setFullscreen NOTIFY inputsChanged)
    Q_PROPERTY(bool trackProgress READ trackProgress WRITE setTrackProgress NOTIFY inputsChanged)
    // The view's VideoOutput, on which the picture is drawn.
    Q_PROPERTY(QObject *surface READ surface WRITE setSurface NOTIFY inputsChanged)

    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
    Q_PROPERTY(int downloadPercent READ downloadPercent NOTIFY changed)
    Q_PROPERTY(bool playingFromCache READ playingFromCache NOTIFY changed)
    Q_PROPERTY(bool cachingInBackground READ cachingInBackground NOTIFY changed)
    Q_PROPERTY(bool showCloudIcon READ showCloudIcon NOTIFY changed)
    Q_PROPERTY(double aspectRatio READ aspectRatio NOTIFY changed)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString errorReason READ errorReason NOTIFY changed)
    Q_PROPERTY(QString errorDetails READ errorDetails NOTIFY changed)
    Q_PROPERTY(QString errorAdvice READ errorAdvice NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(bool buffering READ buffering NOTIFY changed)
    Q_PROPERTY(bool showLargePlay READ showLargePlay NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed)
    Q_PROPERTY(double playbackRate READ playbackRate NOTIFY changed)
    Q_PROPERTY(QString rateLabel READ rateLabel NOTIFY changed)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY changed)
    Q_PROPERTY(bool externalDownloadRunning READ externalDownloadRunning NOTIFY changed)
    Q_PROPERTY(int externalDownloadPercent READ externalDownloadPercent NOTIFY changed)
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
    Q_PROPERTY(bool offersConfirmation READ offersConfirmation NOTIFY changed)
    Q_PROPERTY(QList<double> rates READ rates CONSTANT)

public:
    explicit LessonVideoPlayerModel(QObject *parent = nullptr);
    ~LessonVideoPlayerModel() override;

    static constexpr int refreshMs = 300;
    static constexpr int progressMs = 1000;
    static constexpr int videoTrackCheckMs = 3000;
    static constexpr int hideControlsMs = 5000;
    static constexpr int playDelayMs = 150;

    qint64 lessonId() const { return m_lessonId; }
    void setLessonId(qint64 lessonId);
    QString cacheKey() const { return m_cacheKey; }
    void setCacheKey(const QString &cacheKey);
    QString streamUrl() const { return m_streamUrl; }
    void setStreamUrl(const QString &streamUrl);
    bool fullscreen() const { return m_fullscreen; }
    void setFullscreen(bool fullscreen);
    bool trackProgress() const { return m_trackProgress; }
    void setTrackProgress(bool trackProgress);
    QObject *surface() const { return m_surface; }
    void setSurface(QObject *surface);

    bool loading() const { return m_loading; }
    bool downloading() const { return m_downloading; }
    int downloadPercent() const;
    bool playingFromCache() const { return m_playingFromCache; }
    bool cachingInBackground() const { return m_cachingInBackground; }
    bool showCloudIcon() const;
    double aspectRatio() const { return m_aspectRatio; }
    bool controlsVisible() const { return m_controlsVisible; }
    bool hasError() const { return m_error.has_value(); }
    std::optional<LessonVideoPlaybackError> error() const { return m_error; }
    QString errorReason() const { return m_error ? m_error->reason : QString(); }
    QString errorDetails() const { return m_error ? m_error->details : QString(); }
    QString errorAdvice() const { return m_error ? m_error->advice : QString(); }
    bool ready() const;
    bool playing() const;
    bool buffering() const;
    bool showLargePlay() const;
    double progress() const;
    QString timeText() const;
    double playbackRate() const { return m_rate; }
    QString rateLabel() const { return rateLabelOf(m_rate); }
    QString loadingText() const;
    bool externalDownloadRunning() const { return m_externalDownloadRunning; }
    int externalDownloadPercent() const;
    bool confirming() const { return m_confirming; }
    bool offersConfirmation() const { return m_trackProgress && m_lessonId > 0; }
    static QList<double> rates();
    MediaController *controller() const { return m_controller.get(); }

    // "1x" for the normal rate, "0.75x", "2.0x" for the others.
    Q_INVOKABLE static QString rateLabelOf(double rate);
    // The speed sheet's line: "Обычная" for the normal rate.
    Q_INVOKABLE static QString rateChoiceLabel(double rate);
    // mm:ss, or h:mm:ss from one hour on.
    static QString clockText(qint64 ms);

    // Starts playing: at first, and again with a fresh download ("Повторить в приложении").
    Q_INVOKABLE void start();
    Q_INVOKABLE void retryInApp();
    QCoro::Task<> prepare(bool forceRefresh);

    Q_INVOKABLE void toggleControls();
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void seekTo(double fraction);
    Q_INVOKABLE void setPlaybackRate(double rate);
    Q_INVOKABLE void toggleFullscreen();
    Q_INVOKABLE void leaveFullscreen();

    Q_INVOKABLE void openInBrowser();
    Q_INVOKABLE void downloadAndOpenExternal();
    QCoro::Task<> runDownloadAndOpenExternal();
    Q_INVOKABLE void showCachedVideoFolder();
    QCoro::Task<> runShowCachedVideoFolder();
    Q_INVOKABLE void showVideoProblemDialog();
    QCoro::Task<> runVideoProblemDialog();

    // What the timers do, reachable by tests without waiting for them.
    void postProgress();
    void checkVideoTrack();

Q_SIGNALS:
    void inputsChanged();
    void changed();
    // Each answer of the progress endpoint, in arrival order.
    void progressAnswered(const QJsonObject &answer);
    // The answer of the external confirmation.
    void externalWatchConfirmed(const QJsonObject &result);
    void fullscreenRequested(bool on);

private:
    void detachController();
    void attachController(std::shared_ptr<MediaController> controller);
    void onControllerChanged();
    void startPlaying();
    void showControlsForAWhile();
    void hideControlsIfPlaying();
    void fail(LessonVideoPlaybackError error);
    void notifyAfterExternalOpen();
    QCoro::Task<> sendProgress(qint64 lessonId, QJsonObject progress);
    double safeAspectRatio() const;

    qint64 m_lessonId = 0;
    QString m_cacheKey;
    QString m_streamUrl;
    bool m_fullscreen = false;
    bool m_trackProgress = false;
    QPointer<QObject> m_surface;

    std::shared_ptr<MediaController> m_controller;
    // Counts the preparations, so that one overtaken by a newer one drops its result.
    int m_preparation = 0;
    std::optional<LessonVideoPlaybackError> m_error;
    double m_downloadFraction = 0;
    bool m_loading = true;
    bool m_downloading = false;
    bool m_playingFromCache = false;
    bool m_cachingInBackground = false;
    double m_aspectRatio = 16.0 / 9.0;
    bool m_controlsVisible = true;
    QTimer m_hideControls;
    QTimer m_refresh;
    QTimer m_progress;
    QTimer m_videoTrackCheck;
    bool m_audioOnlySuspected = false;
    bool m_audioOnlyRetryUsed = false;
    bool m_confirming = false;
    bool m_externalDownloadRunning = false;
    double m_externalFraction = 0;
    double m_rate = 1.0;
    // What the controls show besides the clock: a change redraws them even while hidden.
    bool m_shownPlaying = false;
    bool m_shownBuffering = false;
};
