/*
 * Drives the lesson video player. It opens a MediaController through LessonVideoControllerFactory,
 * turns the controller's state into the properties QML reads, and offers ways to watch outside the
 * app when in-app playback fails. Each prepare run is numbered, so callbacks and resumptions from
 * an older run are dropped. Four timers hide the controls, refresh the clock, post progress and
 * check once for a picture; all four are stopped whenever the controller is detached. Most state
 * changes go out through the single changed signal, while the inputs QML sets use inputsChanged.
 */
#include "widgets/player/LessonVideoPlayerModel.h"

#include "app/Navigator.h"
#include "services/ApiService.h"
#include "services/CallOutcome.h"
#include "services/ConnectivityService.h"
#include "services/LessonVideoCache.h"
#include "services/OfflineProgressQueue.h"
#include "services/player/LessonVideoControllerFactory.h"
#include "utils/DetachedTask.h"
#include "utils/ExternalHandlers.h"
#include "utils/PropertyAssign.h"
#include "utils/TimeLimit.h"
#include "widgets/ConfirmDialog.h"

#include <QCoroTimer>
#include <QPointer>
#include <QUrl>

#include <cmath>

namespace {

// Display times in milliseconds for Navigator::showMessage: short notices, hints, and the message
// that carries a link to copy.
constexpr int shortMessageMs = 4000;
constexpr int hintMessageMs = 7000;
constexpr int copyLinkMessageMs = 8000;

const QString externalOpenHint = QStringLiteral(
    "Видео открыто снаружи. После просмотра нажмите «Я посмотрел(а) видео» → «Да».");

// Clamps, then rounds to a whole percent: 0.456 gives 46, -0.1 gives 0 and 1.2 gives 100.
int percentOf(double fraction)
{
    return int(std::lround(std::clamp(fraction, 0.0, 1.0) * 100));
}

// For example, lessonPath(42, "video-progress") gives "/lessons/42/video-progress".
QString lessonPath(qint64 lessonId, const char *action)
{
    return QStringLiteral("/lessons/%1/").arg(lessonId) + QLatin1String(action);
}

QJsonObject watchedInBrowser()
{
    return {{QStringLiteral("source"), QStringLiteral("browser")}};
}

} // namespace

// The hide timer is single-shot and restarted each time the controls are shown. The refresh and
// progress timers repeat. The video-track check fires once per start.
LessonVideoPlayerModel::LessonVideoPlayerModel(QObject *parent)
    : ScreenModel(parent)
{
    m_hideControls.setSingleShot(true);
    m_hideControls.setInterval(hideControlsMs);
    connect(&m_hideControls, &QTimer::timeout, this,
            &LessonVideoPlayerModel::hideControlsIfPlaying);
    m_refresh.setInterval(refreshMs);
    // While the controls are hidden, refresh ticks emit nothing, so the clock text is not re-read
    // for nobody.
    connect(&m_refresh, &QTimer::timeout, this, [this] {
        if (m_controlsVisible)
            Q_EMIT changed();
    });
    m_progress.setInterval(progressMs);
    connect(&m_progress, &QTimer::timeout, this, &LessonVideoPlayerModel::postProgress);
    m_videoTrackCheck.setSingleShot(true);
    m_videoTrackCheck.setInterval(videoTrackCheckMs);
    connect(&m_videoTrackCheck, &QTimer::timeout, this, &LessonVideoPlayerModel::checkVideoTrack);
}

LessonVideoPlayerModel::~LessonVideoPlayerModel()
{
    // Stops the timers and disconnects from the controller before the model goes, so no controller
    // signal reaches a destroyed model.
    detachController();
}

void LessonVideoPlayerModel::setLessonId(qint64 lessonId)
{
    assignProperty(this, m_lessonId, lessonId, &LessonVideoPlayerModel::inputsChanged);
}

void LessonVideoPlayerModel::setCacheKey(const QString &cacheKey)
{
    assignProperty(this, m_cacheKey, cacheKey, &LessonVideoPlayerModel::inputsChanged);
}

void LessonVideoPlayerModel::setStreamUrl(const QString &streamUrl)
{
    assignProperty(this, m_streamUrl, streamUrl, &LessonVideoPlayerModel::inputsChanged);
}

void LessonVideoPlayerModel::setFullscreen(bool fullscreen)
{
    // The controls reappear only when the value really changed.
    if (assignProperty(this, m_fullscreen, fullscreen, &LessonVideoPlayerModel::inputsChanged))
        showControlsForAWhile();
}

void LessonVideoPlayerModel::setTrackProgress(bool trackProgress)
{
    // An unchanged value returns early and emits nothing.
    if (!assignProperty(this, m_trackProgress, trackProgress,
                        &LessonVideoPlayerModel::inputsChanged))
        return;
    // Turned off when the lesson is done: nothing more is reported for it.
    if (!trackProgress)
        m_progress.stop();
    Q_EMIT changed();
}

void LessonVideoPlayerModel::setSurface(QObject *surface)
{
    // A controller already attached gets the new surface at once; otherwise attachController
    // passes m_surface on later.
    if (m_surface == surface)
        return;
    m_surface = surface;
    if (m_controller)
        m_controller->setSurface(surface);
    Q_EMIT inputsChanged();
}

int LessonVideoPlayerModel::downloadPercent() const
{
    return percentOf(m_downloadFraction);
}

int LessonVideoPlayerModel::externalDownloadPercent() const
{
    return percentOf(m_externalFraction);
}

bool LessonVideoPlayerModel::showCloudIcon() const
{
    // The cloud icon shows only while the file is caching in the background, playback is not from
    // the cache, and the view is not fullscreen.
    return m_cachingInBackground && !m_playingFromCache && !m_fullscreen;
}

bool LessonVideoPlayerModel::ready() const
{
    return !m_error && !m_loading && m_controller && m_controller->isInitialized();
}

bool LessonVideoPlayerModel::playing() const
{
    return m_controller && m_controller->isPlaying();
}

bool LessonVideoPlayerModel::buffering() const
{
    return m_controller && m_controller->isBuffering();
}

bool LessonVideoPlayerModel::showLargePlay() const
{
    // ready() guarantees m_controller is set before isFinished is called.
    return ready() && !playing() && !m_controller->isFinished() && !m_controlsVisible;
}

double LessonVideoPlayerModel::progress() const
{
    // A duration under 1 ms, unknown or zero, gives 0 instead of dividing by it.
    if (!m_controller || m_controller->durationMs() < 1)
        return 0;
    return std::clamp(double(m_controller->positionMs()) / double(m_controller->durationMs()), 0.0,
                      1.0);
}

QString LessonVideoPlayerModel::timeText() const
{
    const qint64 position = m_controller ? m_controller->positionMs() : 0;
    const qint64 duration = m_controller ? m_controller->durationMs() : 0;
    // Without a controller this reads "00:00 / 00:00".
    return clockText(position) + QStringLiteral(" / ") + clockText(duration);
}

QString LessonVideoPlayerModel::loadingText() const
{
    if (m_downloading)
        return QStringLiteral("Скачивание видео… %1%").arg(downloadPercent());
    return QStringLiteral("Подключение к видео…");
}

QList<double> LessonVideoPlayerModel::rates()
{
    return {0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
}

QString LessonVideoPlayerModel::rateLabelOf(double rate)
{
    // Examples: 1.0 gives "1x", 2.0 gives "2.0x", 0.75 gives "0.75x" and 1.5 gives "1.5x".
    if (rate == 1.0)
        return QStringLiteral("1x");
    // Whole rates keep one decimal (2.0x), the others as many as they have (0.75x).
    const bool whole = rate == std::floor(rate);
    return (whole ? QString::number(rate, 'f', 1) : QString::number(rate)) + QLatin1Char('x');
}

QString LessonVideoPlayerModel::rateChoiceLabel(double rate)
{
    return rate == 1.0 ? QStringLiteral("Обычная") : rateLabelOf(rate);
}

QString LessonVideoPlayerModel::clockText(qint64 ms)
{
    // Negative times count as 0. For example, 3725000 ms is 3725 s, which is 1 hour, (3725 / 60) %
    // 60 = 2 minutes and 5 seconds, giving "1:02:05"; 65000 ms gives "01:05".
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    const qint64 hours = seconds / 3600;
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                                          .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours > 0 ? QString::number(hours) + QLatin1Char(':') + minutesAndSeconds
                     : minutesAndSeconds;
}

void LessonVideoPlayerModel::start()
{
    DetachedTask::start(prepare(false), this);
}

void LessonVideoPlayerModel::retryInApp()
{
    // A retry is ignored while an external download runs. The error view is cleared at once,
    // before prepare resets the same state again.
    if (m_externalDownloadRunning)
        return;
    m_error.reset();
    m_loading = true;
    m_downloading = false;
    m_downloadFraction = 0;
    Q_EMIT changed();
    DetachedTask::start(prepare(true), this);
}

QCoro::Task<> LessonVideoPlayerModel::prepare(bool forceRefresh)
{
    const QPointer<LessonVideoPlayerModel> self(this);
    // Each run takes a new number; current() turns false once a newer run starts or the model is
    // destroyed.
    const int preparation = ++m_preparation;
    const auto current = [self, preparation] { return self && self->m_preparation == preparation; };
    // The previous controller is let go before a new one is opened.
    detachController();
    m_loading = true;
    m_downloading = false;
    m_downloadFraction = 0;
    m_cachingInBackground = false;
    m_playingFromCache = false;
    m_error.reset();
    // Only a fresh start resets the audio-only retry. Forced refreshes from retryInApp and
    // checkVideoTrack keep the flag, so that retry happens once.
    if (!forceRefresh)
        m_audioOnlyRetryUsed = false;
    Q_EMIT changed();

    LessonVideoControllerFactory::Callbacks callbacks;
    // Each callback checks current(), so a late report from an abandoned open changes nothing.
    callbacks.onBackgroundCaching = [self, current](bool on) {
        if (current()) {
            self->m_cachingInBackground = on;
            Q_EMIT self->changed();
        }
    };
    callbacks.onDownloadProgress = [self, current](double fraction) {
        if (current()) {
            self->m_downloading = true;
            self->m_downloadFraction = fraction;
            Q_EMIT self->changed();
        }
    };
    callbacks.onPlayingFromCache = [self, current](bool on) {
        if (current()) {
            self->m_playingFromCache = on;
            Q_EMIT self->changed();
        }
    };

    std::optional<LessonVideoPlaybackError> failure;
    std::shared_ptr<MediaController> controller;
    // A cache exception keeps its own error, and any other failure becomes playerCrashed.
    try {
        controller = co_await LessonVideoControllerFactory::open(m_cacheKey, m_streamUrl,
                                                                 forceRefresh, callbacks);
    } catch (const LessonVideoCacheException &error) {
        failure = LessonVideoPlaybackError::fromCacheException(error);
    } catch (...) {
        failure = LessonVideoPlaybackError::playerCrashed();
    }
    // In a stale run the opened controller is never attached and is dropped here.
    if (!current())
        co_return;
    if (failure) {
        m_cachingInBackground = false;
        fail(*failure);
        co_return;
    }
    attachController(controller);
    // After the play delay, the run checks both its number and that the controller is still
    // attached, since an error in onControllerChanged may have detached it meanwhile.
    co_await QCoro::sleepFor(std::chrono::milliseconds(playDelayMs));
    if (!current() || m_controller != controller)
        co_return;
    startPlaying();
}

// Connects the controller, hands it the current surface, clears the loading and error state, and
// takes the aspect ratio from the video size when one is known.
void LessonVideoPlayerModel::attachController(std::shared_ptr<MediaController> controller)
{
    m_controller = std::move(controller);
    connect(m_controller.get(), &MediaController::changed, this,
            &LessonVideoPlayerModel::onControllerChanged);
    m_controller->setSurface(m_surface);
    m_loading = false;
    m_downloading = false;
    m_error.reset();
    m_aspectRatio = safeAspectRatio();
    Q_EMIT changed();
}

void LessonVideoPlayerModel::startPlaying()
{
    // The stored rate is applied here, so a rate chosen before loading takes effect. Progress
    // posting starts only when tracking is on.
    m_controller->setVolume(1.0);
    m_controller->setRate(m_rate);
    m_controller->play();
    m_videoTrackCheck.start();
    m_refresh.start();
    if (m_trackProgress)
        m_progress.start();
    showControlsForAWhile();
}

// The timers are stopped even when there is no controller. Then every connection from the
// controller to this model is cut and its surface is cleared.
void LessonVideoPlayerModel::detachController()
{
    m_hideControls.stop();
    m_refresh.stop();
    m_progress.stop();
    m_videoTrackCheck.stop();
    if (!m_controller)
        return;
    disconnect(m_controller.get(), nullptr, this, nullptr);
    m_controller->setSurface(nullptr);
    m_controller.reset();
}

void LessonVideoPlayerModel::onControllerChanged()
{
    if (!m_controller)
        return;
    // Any non-empty error description tears the controller down and shows playerCrashed with that
    // text.
    const QString description = m_controller->errorDescription();
    if (!description.isEmpty()) {
        detachController();
        fail(LessonVideoPlaybackError::playerCrashed(description));
        return;
    }
    const bool playingNow = m_controller->isPlaying();
    const bool bufferingNow = m_controller->isBuffering();
    // The shown play and buffer flags are updated, so a flip in either emits even while the
    // controls are hidden.
    const bool stateChanged = playingNow != m_shownPlaying || bufferingNow != m_shownBuffering;
    m_shownPlaying = playingNow;
    m_shownBuffering = bufferingNow;
    // The clock and the slider move only where they are seen.
    if (m_controlsVisible || stateChanged)
        Q_EMIT changed();
}

void LessonVideoPlayerModel::fail(LessonVideoPlaybackError error)
{
    m_loading = false;
    m_downloading = false;
    m_error = std::move(error);
    Q_EMIT changed();
}

// For example, 1920x1080 gives about 1.778; an unknown or zero size keeps the previous ratio.
double LessonVideoPlayerModel::safeAspectRatio() const
{
    const QSize size = m_controller ? m_controller->videoSize() : QSize();
    if (size.width() > 0 && size.height() > 0) {
        const double ratio = double(size.width()) / double(size.height());
        if (std::isfinite(ratio) && ratio > 0)
            return ratio;
    }
    return m_aspectRatio;
}

void LessonVideoPlayerModel::toggleControls()
{
    if (m_controlsVisible) {
        m_controlsVisible = false;
        m_hideControls.stop();
        Q_EMIT changed();
    } else {
        showControlsForAWhile();
    }
}

void LessonVideoPlayerModel::showControlsForAWhile()
{
    m_controlsVisible = true;
    m_hideControls.start();
    Q_EMIT changed();
}

// The hide timer hides the controls only during playback; while paused they stay until tapped.
void LessonVideoPlayerModel::hideControlsIfPlaying()
{
    if (!playing())
        return;
    m_controlsVisible = false;
    Q_EMIT changed();
}

void LessonVideoPlayerModel::togglePlay()
{
    if (!ready())
        return;
    if (playing()) {
        m_controller->pause();
    } else {
        // Play on a finished video seeks to 0 first, so it starts over.
        if (m_controller->isFinished())
            m_controller->seek(0);
        m_controller->play();
    }
    showControlsForAWhile();
}

void LessonVideoPlayerModel::seekTo(double fraction)
{
    if (!ready())
        return;
    // For example, 0.5 of a 600000 ms video seeks to 300000 ms; fractions outside 0..1 are
    // clamped.
    m_controller->seek(
        std::llround(std::clamp(fraction, 0.0, 1.0) * double(m_controller->durationMs())));
    Q_EMIT changed();
}

void LessonVideoPlayerModel::setPlaybackRate(double rate)
{
    // The rate is stored even without a ready controller, and startPlaying applies it later.
    m_rate = rate;
    if (m_controller && m_controller->isInitialized())
        m_controller->setRate(rate);
    Q_EMIT changed();
}

void LessonVideoPlayerModel::toggleFullscreen()
{
    // The model does not change m_fullscreen itself; its owner answers the request by setting the
    // fullscreen property.
    Q_EMIT fullscreenRequested(!m_fullscreen);
}

void LessonVideoPlayerModel::leaveFullscreen()
{
    Q_EMIT fullscreenRequested(false);
}

void LessonVideoPlayerModel::postProgress()
{
    // Nothing is posted while tracking is off, without a lesson id, before the controller is
    // initialized, or while the duration is unknown.
    if (!m_trackProgress || m_lessonId <= 0 || !m_controller || !m_controller->isInitialized()
        || m_controller->durationMs() <= 0)
        return;
    // Whole seconds, cut off rather than rounded: the server never hears of a second not seen.
    const QJsonObject progress{{QStringLiteral("position_sec"), m_controller->positionMs() / 1000},
                               {QStringLiteral("duration_sec"), m_controller->durationMs() / 1000},
                               {QStringLiteral("playing"), m_controller->isPlaying()},
                               {QStringLiteral("playback_rate"), m_rate}};
    // The lesson id and progress go to sendProgress as values, so a later change to the model does
    // not alter this report.
    DetachedTask::start(sendProgress(m_lessonId, progress), this);
}

QCoro::Task<> LessonVideoPlayerModel::sendProgress(qint64 lessonId, QJsonObject progress)
{
    // Queueing works without the model, but the answer is emitted only if the model still exists.
    const QPointer<LessonVideoPlayerModel> self(this);
    std::optional<QJsonObject> answer;
    try {
        answer = co_await ApiService::post(lessonPath(lessonId, "video-progress"), progress);
    } catch (...) {}
    // A thrown call leaves answer empty, and the report is queued.
    if (!answer) {
        // Sent again when the network is back; playing goes on meanwhile.
        co_await OfflineProgressQueue::enqueue(lessonId, progress);
        co_return;
    }
    if (self)
        Q_EMIT self->progressAnswered(*answer);
}

void LessonVideoPlayerModel::checkVideoTrack()
{
    // Runs once, a while after play starts, and stops if a check is already pending, the
    // controller is not initialized or has failed, or a picture has appeared.
    if (m_audioOnlySuspected || !m_controller || !m_controller->isInitialized()
        || !m_controller->errorDescription().isEmpty() || m_controller->hasShownPicture())
        return;
    // The flag blocks another check while decide waits for the connectivity answer.
    m_audioOnlySuspected = true;
    // A damaged cached file is the usual cause of sound without a picture.
    LessonVideoCache::clearKeys({m_cacheKey});
    const QPointer<LessonVideoPlayerModel> self(this);
    // The pointer is a parameter, which the coroutine frame copies, and not a capture, which would
    // belong to the local lambda that is gone once checkVideoTrack returns.
    const auto decide = [](QPointer<LessonVideoPlayerModel> self) -> QCoro::Task<> {
        const bool online = co_await ConnectivityService::hasInternet();
        if (!self)
            co_return;
        self->m_audioOnlySuspected = false;
        // Online and not yet retried, the video is re-prepared with a forced refresh. Offline, or
        // on a second failure, the controller is dropped and an audio-only error is shown.
        if (online && !self->m_audioOnlyRetryUsed) {
            self->m_audioOnlyRetryUsed = true;
            co_await self->prepare(true);
            co_return;
        }
        self->detachController();
        self->fail(online ? LessonVideoPlaybackError::audioOnlyOnline()
                          : LessonVideoPlaybackError::audioOnlyOffline());
    };
    DetachedTask::start(decide(self), this);
}

void LessonVideoPlayerModel::openInBrowser()
{
    Navigator *navigator = Navigator::instance();
    // An empty URL only shows a notice; if no browser opens, the URL itself appears in the
    // message.
    if (m_streamUrl.isEmpty()) {
        navigator->showMessage(QStringLiteral("Ссылка на видео недоступна."),
                               QColor(BrandColours::ink), shortMessageMs);
        return;
    }
    if (ExternalHandlers::openWebAddress(QUrl(m_streamUrl)))
        notifyAfterExternalOpen();
    else
        navigator->showMessage(QStringLiteral("Не удалось открыть браузер. Скопируйте ссылку:\n")
                                   + m_streamUrl,
                               QColor(BrandColours::errorRed), copyLinkMessageMs);
}

void LessonVideoPlayerModel::notifyAfterExternalOpen()
{
    Navigator::instance()->showMessage(externalOpenHint, QColor(BrandColours::ink), hintMessageMs);
}

void LessonVideoPlayerModel::downloadAndOpenExternal()
{
    // Ignored while a download runs or when there is no URL.
    if (m_externalDownloadRunning || m_streamUrl.isEmpty())
        return;
    DetachedTask::start(runDownloadAndOpenExternal(), this);
}

QCoro::Task<> LessonVideoPlayerModel::runDownloadAndOpenExternal()
{
    const QPointer<LessonVideoPlayerModel> self(this);
    m_externalDownloadRunning = true;
    m_externalFraction = 0;
    Q_EMIT changed();
    std::optional<LessonVideoPlaybackError> failure;
    bool revealed = false;
    try {
        const auto onProgress = [self](double fraction) {
            if (self) {
                self->m_externalFraction = fraction;
                Q_EMIT self->changed();
            }
        };
        // Any failure that is not a LessonVideoCacheException, from the download, its time limit
        // or the reveal, becomes the generic download error below.
        co_await TimeLimit::within(
            LessonVideoCache::obtain(m_cacheKey, m_streamUrl, true, onProgress),
            LessonVideoControllerFactory::timing().downloadLimit);
        revealed = co_await LessonVideoCache::revealCachedFile(m_cacheKey);
    } catch (const LessonVideoCacheException &error) {
        failure = LessonVideoPlaybackError::fromCacheException(error);
    } catch (...) {
        failure = LessonVideoPlaybackError::downloadFailed(
            QStringLiteral("Загрузка прервалась. Проверьте интернет и место на диске."));
    }
    if (!self)
        co_return;
    // The running flag is cleared before any outcome, so the download buttons work again.
    m_externalDownloadRunning = false;
    if (failure) {
        m_error = failure;
        Q_EMIT changed();
    } else if (revealed) {
        Q_EMIT changed();
        notifyAfterExternalOpen();
    } else {
        // No file manager: the file just downloaded plays here instead.
        co_await prepare(false);
    }
}

void LessonVideoPlayerModel::showCachedVideoFolder()
{
    // Ignored while the external download runs.
    if (!m_externalDownloadRunning)
        DetachedTask::start(runShowCachedVideoFolder(), this);
}

QCoro::Task<> LessonVideoPlayerModel::runShowCachedVideoFolder()
{
    const QPointer<LessonVideoPlayerModel> self(this);
    const bool revealed = co_await LessonVideoCache::revealCachedFile(m_cacheKey);
    if (!self)
        co_return;
    if (revealed)
        notifyAfterExternalOpen();
    else
        Navigator::instance()->showMessage(
            QStringLiteral("Скачанный файл не найден. Нажмите «Скачать и открыть файл»."),
            QColor(BrandColours::ink), shortMessageMs);
}

void LessonVideoPlayerModel::showVideoProblemDialog()
{
    // Offered only when confirmation is available and no confirmation is already being posted.
    if (offersConfirmation() && !m_confirming)
        DetachedTask::start(runVideoProblemDialog(), this);
}

QCoro::Task<> LessonVideoPlayerModel::runVideoProblemDialog()
{
    const QPointer<LessonVideoPlayerModel> self(this);
    ConfirmDialog::Question question;
    question.title = QStringLiteral("Я посмотрел(а) видео");
    question.text = QStringLiteral(
        "Вам удалось досмотреть урок в браузере или в скачанном файле?\n\nЕсли да — урок будет "
        "засчитан, и откроется следующий шаг.");
    question.cancelText = QStringLiteral("Нет");
    question.confirmText = QStringLiteral("Да, засчитать");
    const ConfirmDialog::Choice choice = co_await ConfirmDialog::choose(question);
    // Dismissing the dialog does nothing, while declining shows the hint about how to watch first.
    if (!self || choice == ConfirmDialog::Choice::dismissed)
        co_return;
    Navigator *navigator = Navigator::instance();
    if (choice == ConfirmDialog::Choice::declined) {
        navigator->showMessage(
            QStringLiteral("Сначала откройте видео в браузере или скачайте файл, досмотрите и "
                           "снова нажмите «Я посмотрел(а) видео»."),
            QColor(BrandColours::ink), hintMessageMs);
        co_return;
    }
    // m_confirming stays set for the whole post, so repeated taps do not start a second dialog.
    m_confirming = true;
    Q_EMIT changed();
    // outcomeOf turns the post into success with the answer, or failure with the given message.
    const auto confirmed = co_await outcomeOf(
        ApiService::post(lessonPath(m_lessonId, "mark-watched-external"), watchedInBrowser()),
        QStringLiteral("Не удалось сохранить прогресс. Проверьте интернет."));
    if (!self)
        co_return;
    m_confirming = false;
    Q_EMIT changed();
    // On success the server's answer goes out in externalWatchConfirmed; on failure only the
    // message is shown.
    if (confirmed.succeeded)
        Q_EMIT externalWatchConfirmed(*confirmed.value);
    else
        navigator->showMessage(confirmed.failure, QColor(BrandColours::errorRed), shortMessageMs);
}
