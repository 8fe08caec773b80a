#pragma once

#include "services/player/MediaController.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>

// What a scripted controller does with the source it is given.
enum class FakePlayback {
    plays, // initializes with a 640 × 360 picture
    fails, // reports an error instead of initializing
    noPicture, // initializes without any picture
    soundOnly, // announces a picture but never decodes one
};

// A controller that plays nothing: it reaches the state its script names on the next turn of the
// event loop and then does what the player asks (play, pause, seek, rate) at once.
class FakeMediaController : public MediaController
{
    Q_OBJECT

public:
    explicit FakeMediaController(std::function<FakePlayback(const QUrl &)> script);

    void open(const QUrl &source) override;
    Status status() const override { return m_status; }
    QString errorDescription() const override { return m_error; }
    QSize videoSize() const override { return m_size; }
    bool hasShownPicture() const override { return m_picture && m_playing; }
    qint64 durationMs() const override { return m_durationMs; }
    qint64 positionMs() const override { return m_positionMs; }
    bool isPlaying() const override { return m_playing; }
    bool isBuffering() const override { return false; }
    bool isFinished() const override { return false; }

    void play() override;
    void pause() override;
    void seek(qint64 positionMs) override;
    void setRate(double rate) override { m_rate = rate; }
    void setVolume(double) override {}
    void setSurface(QObject *) override {}

    QUrl source() const { return m_source; }
    double rate() const { return m_rate; }
    void setTimes(qint64 positionMs, qint64 durationMs);

private:
    std::function<FakePlayback(const QUrl &)> m_script;
    QUrl m_source;
    Status m_status = Status::Loading;
    QString m_error;
    QSize m_size;
    bool m_picture = false;
    bool m_playing = false;
    qint64 m_durationMs = 0;
    qint64 m_positionMs = 0;
    double m_rate = 1.0;
};

// Puts scripted controllers in the platform's place for as long as it lives, and remembers every
// source they were given.
class FakeMedia
{
public:
    FakeMedia();
    ~FakeMedia();

    // Decides what each source does; every source plays until a test says otherwise.
    void script(std::function<FakePlayback(const QUrl &)> decide);
    // Network sources do one thing, local files another.
    void script(FakePlayback stream, FakePlayback file);

    QList<QUrl> opened() const;
    int streamsOpened() const;
    int filesOpened() const;
    // The controller made last, while it exists.
    FakeMediaController *last() const;

private:
    std::function<FakePlayback(const QUrl &)> m_decide;
    QList<QPointer<FakeMediaController>> m_made;
    QList<QUrl> m_opened;
};
