/*
 * Replaces the platform's media controllers with scripted ones for tests. FakeMedia installs a
 * creator that builds each controller with a script, and that script records every opened source
 * and asks the current decision what it does. Each controller applies that decision on the next
 * turn of the event loop. It then obeys play, pause, seek and setTimes at once, emitting changed
 * after each.
 */
#include "FakeMedia.h"

#include "services/player/MediaControllers.h"

#include <QTimer>

FakeMediaController::FakeMediaController(std::function<FakePlayback(const QUrl &)> script)
    : m_script(std::move(script))
{}

void FakeMediaController::open(const QUrl &source)
{
    m_source = source;
    const FakePlayback playback = m_script(source);
    // Deferred to the next event-loop turn, so the player first sees Loading and must wait for
    // changed; the decided playback is captured by value.
    QTimer::singleShot(0, this, [this, playback] {
        if (playback == FakePlayback::fails) {
            m_status = Status::Failed;
            m_error = QStringLiteral("decoder refused the stream");
        } else {
            m_status = Status::Ready;
            m_durationMs = 120'000;
            // noPicture leaves the size empty, while soundOnly gets a size but m_picture stays
            // false, so hasShownPicture never turns true for it.
            if (playback != FakePlayback::noPicture)
                m_size = QSize(640, 360);
            m_picture = playback == FakePlayback::plays;
        }
        Q_EMIT changed();
    });
}

void FakeMediaController::play()
{
    m_playing = true;
    Q_EMIT changed();
}

void FakeMediaController::pause()
{
    m_playing = false;
    Q_EMIT changed();
}

void FakeMediaController::seek(qint64 positionMs)
{
    m_positionMs = positionMs;
    Q_EMIT changed();
}

void FakeMediaController::setTimes(qint64 positionMs, qint64 durationMs)
{
    m_positionMs = positionMs;
    m_durationMs = durationMs;
    Q_EMIT changed();
}

FakeMedia::FakeMedia()
    : m_decide([](const QUrl &) { return FakePlayback::plays; })
{
    MediaControllers::setCreator([this]() -> std::unique_ptr<MediaController> {
        // The script reads m_decide through this FakeMedia when open is called, so a later
        // script() call also changes what controllers already made will do.
        auto controller = std::make_unique<FakeMediaController>([this](const QUrl &source) {
            m_opened.append(source);
            return m_decide(source);
        });
        m_made.append(controller.get());
        return controller;
    });
}

FakeMedia::~FakeMedia()
{
    // Drops the creator, whose lambdas capture this object, before the object goes away.
    MediaControllers::setCreator({});
}

void FakeMedia::script(std::function<FakePlayback(const QUrl &)> decide)
{
    m_decide = std::move(decide);
}

void FakeMedia::script(FakePlayback stream, FakePlayback file)
{
    // A source is a local file when its URL has the file scheme; any other URL gets the stream
    // behaviour.
    m_decide = [stream, file](const QUrl &source) { return source.isLocalFile() ? file : stream; };
}

QList<QUrl> FakeMedia::opened() const
{
    return m_opened;
}

int FakeMedia::streamsOpened() const
{
    return int(std::count_if(m_opened.cbegin(), m_opened.cend(),
                             [](const QUrl &source) { return !source.isLocalFile(); }));
}

int FakeMedia::filesOpened() const
{
    return int(m_opened.size()) - streamsOpened();
}

FakeMediaController *FakeMedia::last() const
{
    // m_made holds QPointers, so a destroyed last controller reads as null; earlier controllers
    // are not searched.
    return m_made.isEmpty() ? nullptr : m_made.constLast().data();
}
