/*
 * A screen model that lists a theme's lessons and manages the offline copies of their videos. The
 * view sets courseId and title and then calls load. The properties that depend on the lessons and
 * the storage notify through changed, and the progress of a running download notifies through
 * downloadChanged. The run* coroutines are public so that they can be awaited, as the download and
 * delete coroutines do with runLoad.
 */
#pragma once

#include "app/ScreenModel.h"
#include "screens/education/LessonRecord.h"
#include "services/LessonVideoCache.h"

#include <QCoroTask>
#include <QList>

// The lessons of one theme, and the card that keeps the theme's videos on this machine for
// watching without a network.
class LessonsScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 courseId READ courseId WRITE setCourseId NOTIFY inputsChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY inputsChanged)
    Q_PROPERTY(int orderIndex READ orderIndex WRITE setOrderIndex NOTIFY inputsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QList<LessonRecord> lessons READ lessons NOTIFY changed)
    Q_PROPERTY(bool showXp READ showXp NOTIFY changed)
    Q_PROPERTY(QString totalStorageText READ totalStorageText NOTIFY changed)
    Q_PROPERTY(QString themeStorageText READ themeStorageText NOTIFY changed)
    Q_PROPERTY(bool allDownloaded READ allDownloaded NOTIFY changed)
    Q_PROPERTY(QString downloadButtonText READ downloadButtonText NOTIFY changed)
    Q_PROPERTY(bool canDeleteTheme READ canDeleteTheme NOTIFY changed)
    Q_PROPERTY(QString deleteAllText READ deleteAllText NOTIFY changed)
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadChanged)
    Q_PROPERTY(QString downloadFileText READ downloadFileText NOTIFY downloadChanged)
    Q_PROPERTY(double downloadValue READ downloadValue NOTIFY downloadChanged)

public:
    using ScreenModel::ScreenModel;

    qint64 courseId() const { return m_courseId; }
    void setCourseId(qint64 courseId);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    int orderIndex() const { return m_orderIndex; }
    void setOrderIndex(int orderIndex);

    bool loading() const { return m_loading; }
    QList<LessonRecord> lessons() const { return m_lessons; }
    bool showXp() const;
    // The number of this theme's non-empty cache keys already stored, as counted by the last
    // successful load.
    int cachedCount() const { return m_cachedCount; }
    // The storage figures for this theme's keys only; allStorage covers every stored video.
    LessonVideoStorageInfo themeStorage() const { return m_themeStorage; }
    LessonVideoStorageInfo allStorage() const { return m_allStorage; }

    QString totalStorageText() const;
    // Empty when the theme has no videos.
    QString themeStorageText() const;
    bool allDownloaded() const;
    QString downloadButtonText() const;
    bool canDeleteTheme() const { return m_themeStorage.fileCount > 0; }
    // Empty when nothing is stored.
    QString deleteAllText() const;

    bool downloading() const { return m_downloading; }
    // "Файл 2 из 3" while a download runs.
    QString downloadFileText() const;
    // 0..1; 0 while nothing has arrived (drawn as indeterminate).
    double downloadValue() const { return m_downloadValue; }

    // The theme's videos: their storage keys and stream addresses, lessons without one left out.
    QList<LessonVideoItem> videoItems() const;

    Q_INVOKABLE void load();
    // Refreshes the lessons and every cache figure; the download and delete coroutines await it at
    // their end.
    QCoro::Task<> runLoad();
    Q_INVOKABLE void openLesson(int index);
    Q_INVOKABLE void downloadAllVideos();
    QCoro::Task<> runDownloadAllVideos();
    Q_INVOKABLE void deleteCourseVideos();
    QCoro::Task<> runDeleteCourseVideos();
    Q_INVOKABLE void deleteAllVideos();
    QCoro::Task<> runDeleteAllVideos();

Q_SIGNALS:
    // Shared by all three inputs, so a binding on any one of them is re-read when any of them
    // changes.
    void inputsChanged();
    void changed();
    // Kept apart from changed so that progress updates notify only the three download properties.
    void downloadChanged();

private:
    QString audience() const;
    QString cacheKeyOf(const LessonRecord &lesson) const;
    void saveToOfflineCatalogue(const QList<LessonRecord> &lessons) const;
    void setDownloadProgress(int index, int count, double fraction);
    void finishDownload();
    QCoro::Task<> reloadWhenUncovered();

    qint64 m_courseId = 0;
    QString m_title;
    int m_orderIndex = 1;
    // Starts as true, so the view shows loading before the first load has answered.
    bool m_loading = true;
    QList<LessonRecord> m_lessons;
    int m_cachedCount = 0;
    LessonVideoStorageInfo m_themeStorage;
    LessonVideoStorageInfo m_allStorage;
    // Set between confirmation and the end of a download batch; while it is set, a new batch and
    // both deletions do nothing.
    bool m_downloading = false;
    int m_downloadIndex = 0;
    int m_downloadCount = 0;
    // Recomputed by setDownloadProgress and reset to 0 by finishDownload.
    double m_downloadValue = 0;
};
