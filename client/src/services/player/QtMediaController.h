#pragma once

#include "services/player/MediaController.h"

#include <QMediaPlayer>
#include <QPointer>
#include <QVideoSink>

#include <memory>

class QAudioOutput;

// A controller on Qt Multimedia. Frames are decoded into a sink of its own, so the picture's size
// is known before (and whether) a view shows it; the view's VideoOutput gets each frame passed
// on. Sound goes to the default audio device when the machine has one; without one the video
// plays silently, which is no error.
class QtMediaController : public MediaController
{
    Q_OBJECT

public:
    QtMediaController();
    ~QtMediaController() override;

    void open(const QUrl &source) override;
    Status status() const override;
    QString errorDescription() const override;
    QSize videoSize() const override;
    bool hasShownPicture() const override;
    qint64 durationMs() const override;
    qint64 positionMs() const override;
    bool isPlaying() const override;
    bool isBuffering() const override;
    bool isFinished() const override;

    void play() override;
    void pause() override;
    void seek(qint64 positionMs) override;
    void setRate(double rate) override;
    void setVolume(double volume) override;
    void setSurface(QObject *videoOutput) override;

private:
    void showFrame(const QVideoFrame &frame);

    QMediaPlayer m_player;
    QVideoSink m_frames;
    std::unique_ptr<QAudioOutput> m_audio;
    QPointer<QVideoSink> m_surface;
    QString m_error;
};
