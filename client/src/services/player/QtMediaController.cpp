/*
 * Adapts QMediaPlayer to MediaController. Decoded frames land in the controller's own sink
 * m_frames and are passed on to the view's sink when one is set. Every player and sink change is
 * re-emitted as changed(). Status, size and position are read from the player on demand, and only
 * the error text from errorOccurred is stored.
 */
#include "services/player/QtMediaController.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QVideoFrame>

QtMediaController::QtMediaController()
{
    m_player.setVideoSink(&m_frames);
    // Without an audio device no audio output is created, and setVolume then does nothing.
    if (!QMediaDevices::audioOutputs().isEmpty()) {
        m_audio = std::make_unique<QAudioOutput>();
        m_player.setAudioOutput(m_audio.get());
    }
    const auto notify = [this] { Q_EMIT changed(); };
    connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, notify);
    connect(&m_player, &QMediaPlayer::playbackStateChanged, this, notify);
    connect(&m_player, &QMediaPlayer::durationChanged, this, notify);
    connect(&m_player, &QMediaPlayer::positionChanged, this, notify);
    connect(&m_player, &QMediaPlayer::metaDataChanged, this, notify);
    connect(&m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &description) {
                // An error always gets some text, so a non-empty m_error marks failure in
                // status().
                m_error = description.trimmed().isEmpty() ? QStringLiteral("Ошибка воспроизведения")
                                                          : description.trimmed();
                Q_EMIT changed();
            });
    connect(&m_frames, &QVideoSink::videoSizeChanged, this, notify);
    connect(&m_frames, &QVideoSink::videoFrameChanged, this, &QtMediaController::showFrame);
}

QtMediaController::~QtMediaController()
{
    // Stopped while the sinks still exist: the framework may hand over a last frame on stop.
    m_player.stop();
}

void QtMediaController::open(const QUrl &source)
{
    // An earlier error is cleared so a reopened source is not reported as Failed because of it.
    m_error.clear();
    m_player.setSource(source);
}

MediaController::Status QtMediaController::status() const
{
    // InvalidMedia counts as failure even when errorOccurred gave no text, while NoMedia and
    // LoadingMedia stay Loading.
    if (!m_error.isEmpty() || m_player.mediaStatus() == QMediaPlayer::InvalidMedia)
        return Status::Failed;
    switch (m_player.mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::StalledMedia:
    case QMediaPlayer::EndOfMedia:
        return Status::Ready;
    default:
        return Status::Loading;
    }
}

QString QtMediaController::errorDescription() const
{
    // This fallback reason covers InvalidMedia without a reported error, so Failed always comes
    // with a reason.
    if (m_error.isEmpty() && m_player.mediaStatus() == QMediaPlayer::InvalidMedia)
        return QStringLiteral("Файл не распознан как видео");
    return m_error;
}

QSize QtMediaController::videoSize() const
{
    const QSize decoded = m_frames.videoSize();
    // A 0 × 0 or invalid decoded size falls through to the metadata, which gives an invalid size
    // when the file announces none.
    if (decoded.isValid() && !decoded.isEmpty())
        return decoded;
    // Before the first frame, what the container announces.
    return m_player.metaData().value(QMediaMetaData::Resolution).toSize();
}

bool QtMediaController::hasShownPicture() const
{
    const QSize decoded = m_frames.videoSize();
    // Unlike videoSize, only decoded frames count here, so an announced size alone is not enough.
    return decoded.width() >= 2 && decoded.height() >= 2;
}

qint64 QtMediaController::durationMs() const
{
    return m_player.duration();
}

qint64 QtMediaController::positionMs() const
{
    return m_player.position();
}

bool QtMediaController::isPlaying() const
{
    return m_player.playbackState() == QMediaPlayer::PlayingState;
}

bool QtMediaController::isBuffering() const
{
    const QMediaPlayer::MediaStatus media = m_player.mediaStatus();
    return media == QMediaPlayer::BufferingMedia || media == QMediaPlayer::StalledMedia;
}

bool QtMediaController::isFinished() const
{
    return m_player.mediaStatus() == QMediaPlayer::EndOfMedia;
}

void QtMediaController::play()
{
    m_player.play();
}

void QtMediaController::pause()
{
    m_player.pause();
}

void QtMediaController::seek(qint64 positionMs)
{
    m_player.setPosition(positionMs);
}

void QtMediaController::setRate(double rate)
{
    m_player.setPlaybackRate(rate);
}

void QtMediaController::setVolume(double volume)
{
    if (m_audio)
        m_audio->setVolume(float(volume));
}

void QtMediaController::setSurface(QObject *videoOutput)
{
    // The view's sink is found through its videoSink property, and a null object or a missing
    // property leaves no surface.
    m_surface = videoOutput ? videoOutput->property("videoSink").value<QVideoSink *>() : nullptr;
    if (m_surface)
        m_surface->setVideoFrame(m_frames.videoFrame());
}

void QtMediaController::showFrame(const QVideoFrame &frame)
{
    // m_surface is a QPointer, so a view destroyed in the meantime reads as null here and frames
    // are dropped.
    if (m_surface)
        m_surface->setVideoFrame(frame);
}
