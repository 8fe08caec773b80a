#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>

// One lesson as the server sends it, read once with every default and truth test of the
// contract: only the boolean false locks a lesson, only the number 1 completes it.
class LessonRecord
{
    Q_GADGET
    QML_VALUE_TYPE(lessonRecord)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    Q_PROPERTY(bool unlocked MEMBER unlocked CONSTANT)
    Q_PROPERTY(int xpReward MEMBER xpReward CONSTANT)
    Q_PROPERTY(bool cachedLocally MEMBER cachedLocally CONSTANT)
    Q_PROPERTY(bool hasVideo READ hasVideo CONSTANT)
    Q_PROPERTY(bool done READ done CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString badgeIcon READ badgeIcon CONSTANT)

public:
    static LessonRecord fromJson(const QJsonObject &lesson);

    QJsonObject json; // as received, for the video address helpers
    std::optional<qint64> id;
    std::optional<qint64> courseId;
    std::optional<qint64> quizId;
    QString title;
    QString description;
    QString kind;
    QString videoUrl;
    QString unlockMessage;
    bool videoWatched = false;
    bool completed = false;
    bool unlocked = true;
    bool hasQuiz = false;
    int xpReward = 0;
    // Whether the lesson's video is on this machine; filled in by the lesson list.
    bool cachedLocally = false;

    bool hasVideo() const { return !videoUrl.isEmpty(); }
    // What the list shows as done: a completed lesson, or a video the server counts as watched.
    bool done() const { return completed || (hasVideo() && videoWatched); }
    QString subtitle() const;
    QString badgeIcon() const;
    // "Резюме", "Тест", … : the chip on the lesson screen.
    QString kindLabel() const;
    // What the button of a lesson without video says it confirms.
    QString completeButtonLabel() const;
};

struct LessonRecordList
{
    Q_GADGET
    QML_FOREIGN(QList<LessonRecord>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(LessonRecord)
};
