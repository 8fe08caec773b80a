/*
 * Loads one theme's lessons from the server, records how many of their videos are already stored
 * on this machine, and runs the download and delete actions on that store. Each invokable action
 * hands a run* coroutine to startOperation. Every coroutine rechecks a QPointer after each await,
 * because the model can be destroyed while waiting, and most also stop once the screen is not
 * shown. runLoad is the only place where the lessons, the cached count and both storage figures
 * are refreshed, and the download and delete coroutines end by awaiting it. The view texts are
 * computed on each read from these fields and from videoItems().
 */
#include "screens/education/LessonsScreenModel.h"

#include "app/Navigator.h"
#include "app/Routes.h"
#include "services/ApiService.h"
#include "services/AuthService.h"
#include "services/CallOutcome.h"
#include "services/OfflineLessonCatalog.h"
#include "services/VideoCdn.h"
#include "utils/DetachedTask.h"
#include "utils/ErrorText.h"
#include "utils/PropertyAssign.h"
#include "widgets/ConfirmDialog.h"

#include <QJsonArray>
#include <QPointer>

#include <functional>

#include <algorithm>
#include <cmath>

namespace {

constexpr int shortMessageMs = 4000;
constexpr int longMessageMs = 6000;

// A deletion that fails leaves the list as it was and says nothing: what is still on the disk
// stays listed, so the user sees it was not removed.
bool deleteQuietly(const std::function<void()> &deletion)
{
    // Any exception counts as failure, not only those of the cache, so no deletion error leaves
    // this function.
    try {
        deletion();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

void LessonsScreenModel::setCourseId(qint64 courseId)
{
    // Each of the three inputs goes through assignProperty with inputsChanged as its notification;
    // none of them starts a load by itself.
    assignProperty(this, m_courseId, courseId, &LessonsScreenModel::inputsChanged);
}

void LessonsScreenModel::setTitle(const QString &title)
{
    assignProperty(this, m_title, title, &LessonsScreenModel::inputsChanged);
}

void LessonsScreenModel::setOrderIndex(int orderIndex)
{
    assignProperty(this, m_orderIndex, orderIndex, &LessonsScreenModel::inputsChanged);
}

bool LessonsScreenModel::showXp() const
{
    // XP is hidden from the parent role and shown to every other role.
    return !AuthService::isParent();
}

QString LessonsScreenModel::audience() const
{
    return VideoCdn::audienceFolder(AuthService::role());
}

QString LessonsScreenModel::cacheKeyOf(const LessonRecord &lesson) const
{
    // The key depends on both the video address and the role's folder, so the same video gets a
    // separate entry per audience.
    return VideoCdn::cacheStorageKey(lesson.videoUrl, audience());
}

QList<LessonVideoItem> LessonsScreenModel::videoItems() const
{
    QList<LessonVideoItem> items;
    // This list is rebuilt on every call, so themeStorageText, allDownloaded and
    // downloadButtonText each resolve the stream address of every lesson again.
    for (const LessonRecord &lesson : m_lessons) {
        if (!lesson.hasVideo())
            continue;
        const QString streamUrl = ApiService::resolveLessonVideoUrl(lesson.json, audience());
        // A lesson that has a video but no resolvable stream address is left out, so it counts
        // neither towards the download total nor towards deletion.
        if (!streamUrl.isEmpty())
            items.append({cacheKeyOf(lesson), streamUrl});
    }
    return items;
}

QString LessonsScreenModel::totalStorageText() const
{
    QString text
        = QStringLiteral("Всего: ") + LessonVideoCache::formatBytes(m_allStorage.totalBytes);
    // The file count is added only from one file up; with nothing stored the text is just the
    // total size.
    if (m_allStorage.fileCount >= 1)
        text += QStringLiteral(" (%1 файлов)").arg(m_allStorage.fileCount);
    return text;
}

QString LessonsScreenModel::themeStorageText() const
{
    const auto videoCount = videoItems().size();
    if (videoCount == 0)
        return {};
    // For example, with 3 video items of which 2 are cached, the text ends in "(2/3 скачано)".
    return QStringLiteral("Эта тема: %1 (%2/%3 скачано)")
        .arg(LessonVideoCache::formatBytes(m_themeStorage.totalBytes))
        .arg(m_cachedCount)
        .arg(videoCount);
}

bool LessonsScreenModel::allDownloaded() const
{
    const auto videoCount = videoItems().size();
    // A theme without videos is never "all downloaded". Using >= instead of == keeps this true
    // even when the cached count, which counts every non-empty key, runs ahead of the item count.
    return videoCount > 0 && m_cachedCount >= videoCount;
}

QString LessonsScreenModel::downloadButtonText() const
{
    if (allDownloaded())
        return QStringLiteral("Видео темы скачаны");
    return QStringLiteral("Скачать для офлайн (%1/%2)").arg(m_cachedCount).arg(videoItems().size());
}

QString LessonsScreenModel::deleteAllText() const
{
    if (m_allStorage.fileCount <= 0)
        return {};
    return QStringLiteral("Удалить все видео (%1)")
        .arg(LessonVideoCache::formatBytes(m_allStorage.totalBytes));
}

QString LessonsScreenModel::downloadFileText() const
{
    if (m_downloadCount <= 0)
        return {};
    // The index is zero-based and shown one-based: index 1 of 3 reads "Файл 2 из 3".
    return QStringLiteral("Файл %1 из %2").arg(m_downloadIndex + 1).arg(m_downloadCount);
}

void LessonsScreenModel::load()
{
    startOperation([this] { return runLoad(); });
}

QCoro::Task<> LessonsScreenModel::runLoad()
{
    // The guard is taken before the first await; after the request `this` is used only if the
    // model still exists.
    const QPointer<LessonsScreenModel> self(this);
    m_loading = true;
    Q_EMIT changed();
    const auto answer = co_await outcomeOf(
        ApiService::get(QStringLiteral("/courses/%1/lessons").arg(m_courseId)), QString());
    if (!self)
        co_return;
    // Loading ends before the result is checked, so a failed request leaves the previous lessons
    // and figures in place with the spinner off.
    m_loading = false;
    if (!answer.succeeded) {
        Q_EMIT changed();
        co_return;
    }
    QList<LessonRecord> lessons;
    // Entries that are not objects are dropped silently rather than turned into empty records.
    for (const QJsonValue &lesson : answer.value->value(QStringLiteral("lessons")).toArray()) {
        if (lesson.isObject())
            lessons.append(LessonRecord::fromJson(lesson.toObject()));
    }
    QStringList keys;
    for (const LessonRecord &lesson : std::as_const(lessons)) {
        // Lessons whose key comes out empty are not counted, so they cannot inflate the cached
        // count.
        if (const QString key = cacheKeyOf(lesson); !key.isEmpty())
            keys.append(key);
    }
    m_cachedCount = LessonVideoCache::cachedCount(keys);
    m_themeStorage = LessonVideoCache::storageInfo(keys);
    // Called without keys, storageInfo gives the figure for all stored videos, and that feeds the
    // total text and the delete-all button.
    m_allStorage = LessonVideoCache::storageInfo();
    // The per-lesson flag is set before the list is published, so the view never sees the new
    // lessons without it.
    for (LessonRecord &lesson : lessons) {
        if (lesson.hasVideo())
            lesson.cachedLocally = LessonVideoCache::isCached(cacheKeyOf(lesson));
    }
    // The catalogue is written on every successful load, so the offline screen lists the current
    // titles and addresses of this theme.
    saveToOfflineCatalogue(lessons);
    m_lessons = lessons;
    Q_EMIT changed();
}

void LessonsScreenModel::saveToOfflineCatalogue(const QList<LessonRecord> &lessons) const
{
    QList<QJsonObject> records;
    for (const LessonRecord &lesson : lessons) {
        if (!lesson.hasVideo())
            continue;
        // The raw field is kept only when it is text; otherwise null is stored, so
        // OfflineLessonRecord never reads a number or object as an address.
        const QJsonValue streamField = lesson.json.value(QStringLiteral("video_stream_url"));
        // Both the raw video fields and the resolved stream_url are stored, so that
        // OfflineLessonRecord can resolve the address again when stream_url is empty.
        records.append({
            {QStringLiteral("cache_key"), cacheKeyOf(lesson)},
            {QStringLiteral("lesson_id"), lesson.id ? QJsonValue(*lesson.id) : QJsonValue()},
            {QStringLiteral("lesson_title"),
             lesson.title.isEmpty() ? QStringLiteral("Урок") : lesson.title},
            {QStringLiteral("course_title"), m_title},
            {QStringLiteral("course_id"), m_courseId},
            {QStringLiteral("video_url"), lesson.videoUrl},
            {QStringLiteral("video_stream_url"),
             streamField.isString() ? streamField : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("target_role"), audience()},
            {QStringLiteral("stream_url"),
             ApiService::resolveLessonVideoUrl(lesson.json, audience())},
        });
    }
    OfflineLessonCatalog::upsertMany(records);
}

void LessonsScreenModel::openLesson(int index)
{
    // Out-of-range indices are ignored, for example a stale index from the view after a reload
    // shortened the list.
    if (index < 0 || index >= m_lessons.size())
        return;
    const LessonRecord &lesson = m_lessons.at(index);
    if (!lesson.unlocked) {
        Navigator::instance()->showMessage(lesson.unlockMessage.isEmpty()
                                               ? QStringLiteral("Сначала завершите предыдущий шаг")
                                               : lesson.unlockMessage,
                                           QColor(BrandColours::orange));
        return;
    }
    // A lesson without an id cannot be opened and gives no message.
    if (!lesson.id)
        return;
    Navigator::instance()->push(
        Routes::lessonDetail,
        {{QStringLiteral("lessonId"), *lesson.id},
         {QStringLiteral("title"), lesson.title},
         {QStringLiteral("hasQuiz"), lesson.hasQuiz},
         {QStringLiteral("quizId"), lesson.quizId ? QVariant(*lesson.quizId) : QVariant()}});
    // Runs without awaiting, so the lessons reload once the detail screen above is closed and any
    // progress made there shows up.
    DetachedTask::start(reloadWhenUncovered(), this);
}

QCoro::Task<> LessonsScreenModel::reloadWhenUncovered()
{
    const QPointer<LessonsScreenModel> self(this);
    co_await Navigator::instance()->uncovered(routeId());
    // Reloads only if the model still exists and is on screen; otherwise the next load picks up
    // the changes.
    if (self && isShown())
        load();
}

void LessonsScreenModel::downloadAllVideos()
{
    startOperation([this] { return runDownloadAllVideos(); });
}

void LessonsScreenModel::setDownloadProgress(int index, int count, double fraction)
{
    m_downloadIndex = index;
    m_downloadCount = count;
    // Overall progress is the finished files plus the fraction of the current one, divided by the
    // count. For example, index 1, count 4, fraction 0.5 gives 1.5 / 4 = 0.375. A count of 0 gives
    // 0, which the view draws as indeterminate.
    m_downloadValue = count > 0 ? std::clamp((index + fraction) / count, 0.0, 1.0) : 0.0;
    Q_EMIT downloadChanged();
}

void LessonsScreenModel::finishDownload()
{
    m_downloading = false;
    m_downloadIndex = 0;
    m_downloadCount = 0;
    m_downloadValue = 0;
    Q_EMIT downloadChanged();
}

QCoro::Task<> LessonsScreenModel::runDownloadAllVideos()
{
    const QPointer<LessonsScreenModel> self(this);
    // The items are taken before any await, so the batch downloads what the theme listed when the
    // action started.
    const QList<LessonVideoItem> items = videoItems();
    if (items.isEmpty() || m_downloading)
        co_return;
    const qint64 estimate = co_await LessonVideoCache::estimateDownloadBytes(items);
    if (!self || !isShown())
        co_return;
    // A non-positive estimate skips the question and starts the download straight away.
    if (estimate > 0) {
        const ConfirmDialog::Question question{
            QStringLiteral("Скачать видео темы?"),
            QStringLiteral("Будет загружено примерно %1.\nУбедитесь, что на устройстве достаточно "
                           "свободного места.")
                .arg(LessonVideoCache::formatBytes(estimate)),
            QStringLiteral("Отмена"), QStringLiteral("Скачать")};
        const bool confirmed = co_await ConfirmDialog::ask(question);
        if (!self || !isShown() || !confirmed)
            co_return;
    }
    // The flag is set only after the user has confirmed, and it blocks the delete actions and a
    // second download while the batch runs.
    m_downloading = true;
    setDownloadProgress(0, 0, 0);

    QString failure;
    QColor failureColour(BrandColours::orange);
    // The callback captures the QPointer instead of `this`, so progress that arrives after the
    // model is gone is dropped.
    const LessonVideoCache::BatchProgress onProgress = [self](int index, int count, double part) {
        if (self)
            self->setDownloadProgress(index, count, part);
    };
    try {
        co_await LessonVideoCache::downloadAll(items, onProgress);
    } catch (const LessonVideoCacheException &error) {
        // A cache exception carries its own text and keeps the orange colour. Any other error
        // becomes red, with advice that depends on whether the disk ran out of space.
        failure = error.message();
    } catch (...) {
        failure = QStringLiteral("Ошибка загрузки: ") + ErrorText::ofCurrentException()
            + QLatin1Char('\n')
            + (LessonVideoCache::isNoSpaceError(std::current_exception())
                   ? QStringLiteral("Освободите место на устройстве или удалите скачанные "
                                    "видео.")
                   : QStringLiteral("Проверьте подключение к интернету и попробуйте снова."));
        failureColour = QColor(BrandColours::errorRed);
    }
    if (!self)
        co_return;
    // The progress state is reset even when the screen is hidden, so the view does not reopen with
    // a download that has already ended.
    finishDownload();
    if (!isShown())
        co_return;
    if (failure.isEmpty())
        Navigator::instance()->showMessage(QStringLiteral("Видео темы сохранены на устройстве"),
                                           QColor(BrandColours::sage), shortMessageMs);
    else
        Navigator::instance()->showMessage(failure, failureColour, longMessageMs);
    // Reloads so that the cached count, the storage figures and the per-lesson flags show what the
    // batch managed to store, including after a partial failure.
    co_await runLoad();
}

void LessonsScreenModel::deleteCourseVideos()
{
    startOperation([this] { return runDeleteCourseVideos(); });
}

QCoro::Task<> LessonsScreenModel::runDeleteCourseVideos()
{
    const QPointer<LessonsScreenModel> self(this);
    // Nothing is asked when the theme has no stored files or when a download is running.
    if (m_themeStorage.fileCount <= 0 || m_downloading)
        co_return;
    const ConfirmDialog::Question question{
        QStringLiteral("Удалить видео темы?"),
        QStringLiteral("Будет удалено %1 (%2 файлов). Видео можно снова посмотреть онлайн.")
            .arg(LessonVideoCache::formatBytes(m_themeStorage.totalBytes))
            .arg(m_themeStorage.fileCount),
        QStringLiteral("Отмена"), QStringLiteral("Удалить"), true};
    const bool confirmed = co_await ConfirmDialog::ask(question);
    if (!self || !isShown() || !confirmed)
        co_return;
    QStringList keys;
    // The keys come from videoItems() at the moment of deletion, the same set that the download
    // used.
    for (const LessonVideoItem &item : videoItems())
        keys.append(item.cacheKey);
    // On failure the function stops without a message or a reload, so the figures stay as they
    // were.
    if (!deleteQuietly([&keys] { LessonVideoCache::clearKeys(keys); }))
        co_return;
    Navigator::instance()->showMessage(QStringLiteral("Видео темы удалены с устройства"),
                                       QColor(BrandColours::sage), shortMessageMs);
    co_await runLoad();
}

void LessonsScreenModel::deleteAllVideos()
{
    startOperation([this] { return runDeleteAllVideos(); });
}

QCoro::Task<> LessonsScreenModel::runDeleteAllVideos()
{
    const QPointer<LessonsScreenModel> self(this);
    if (m_allStorage.fileCount <= 0 || m_downloading)
        co_return;
    const ConfirmDialog::Question question{
        QStringLiteral("Удалить все видео?"),
        QStringLiteral("Будет удалено %1 (%2 файлов со всех тем).")
            .arg(LessonVideoCache::formatBytes(m_allStorage.totalBytes))
            .arg(m_allStorage.fileCount),
        QStringLiteral("Отмена"), QStringLiteral("Удалить всё"), true};
    const bool confirmed = co_await ConfirmDialog::ask(question);
    if (!self || !isShown() || !confirmed)
        co_return;
    // The same rules as for the theme apply, but every stored video is cleared whatever its theme.
    if (!deleteQuietly(&LessonVideoCache::clearAll))
        co_return;
    Navigator::instance()->showMessage(QStringLiteral("Все скачанные видео удалены"),
                                       QColor(BrandColours::sage), shortMessageMs);
    co_await runLoad();
}
