#pragma once

#include <QObject>
#include <QSize>
#include <QUrl>

// One video being played: a network stream or a local file. The player and its source selection
// speak only to this, so the platform's media framework stays behind it and tests can put a
// scripted one in its place.
class MediaController : public QObject
{
    Q_OBJECT

public:
    enum class Status {
        Loading, // opened, not yet known to be playable
        Ready, // initialized: duration, size and position are reported
        Failed, // errorDescription() says why
    };

    using QObject::QObject;

    virtual void open(const QUrl &source) = 0;

    virtual Status status() const = 0;
    // Empty while nothing went wrong; may also be set after the controller was ready.
    virtual QString errorDescription() const = 0;
    // The picture's size: of the frames decoded, or before the first one what the file
    // announces. Empty for a video without a picture.
    virtual QSize videoSize() const = 0;
    // A frame of at least 2 × 2 pixels has been decoded. A damaged file (or a decoder the
    // machine lacks) can announce a size and still play only sound.
    virtual bool hasShownPicture() const = 0;
    virtual qint64 durationMs() const = 0;
    virtual qint64 positionMs() const = 0;
    virtual bool isPlaying() const = 0;
    virtual bool isBuffering() const = 0;
    virtual bool isFinished() const = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 positionMs) = 0;
    virtual void setRate(double rate) = 0;
    virtual void setVolume(double volume) = 0;

    // Where the picture is drawn: a VideoOutput item of the view (its videoSink), or nullptr.
    virtual void setSurface(QObject *videoOutput) = 0;

    bool isInitialized() const { return status() == Status::Ready; }

Q_SIGNALS:
    // Any of the above changed.
    void changed();
};
