#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqml.h>

// A downloaded lesson as the offline catalogue remembers it, with what playing it needs worked
// out once: the stream address falls back to the one the stored video fields give.
class OfflineLessonRecord
{
    Q_GADGET
    QML_VALUE_TYPE(offlineLessonRecord)
    Q_PROPERTY(QString lessonTitle MEMBER lessonTitle CONSTANT)
    Q_PROPERTY(QString courseTitle MEMBER courseTitle CONSTANT)

public:
    static OfflineLessonRecord fromJson(const QJsonObject &record);

    QString cacheKey;
    qint64 lessonId = 0; // 0: not known, so nothing is reported to the server
    QString lessonTitle;
    QString courseTitle;
    QString streamUrl;
};

struct OfflineLessonRecordList
{
    Q_GADGET
    QML_FOREIGN(QList<OfflineLessonRecord>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(OfflineLessonRecord)
};
