#include "services/OfflineProgressQueue.h"

#include "services/ApiService.h"
#include "services/ConnectivityService.h"
#include "storage/AppSettings.h"
#include "utils/OneAtATime.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <optional>

namespace {

const QString lessonIdField = QStringLiteral("lesson_id");
const QString positionField = QStringLiteral("position_sec");
const QString durationField = QStringLiteral("duration_sec");
const QString playingField = QStringLiteral("playing");
const QString rateField = QStringLiteral("playback_rate");

OneAtATime &operations()
{
    static OneAtATime line;
    return line;
}

// std::nullopt when the stored text is no JSON list; absent counts as an empty list.
std::optional<QJsonArray> storedRecords()
{
    if (!AppSettings::contains(OfflineProgressQueue::settingsKey))
        return QJsonArray();
    const QJsonDocument document
        = QJsonDocument::fromJson(AppSettings::text(OfflineProgressQueue::settingsKey).toUtf8());
    if (!document.isArray())
        return std::nullopt;
    return document.array();
}

void store(const QJsonArray &records)
{
    if (records.isEmpty()) {
        AppSettings::remove(OfflineProgressQueue::settingsKey);
        return;
    }
    AppSettings::setText(OfflineProgressQueue::settingsKey,
                         QString::fromUtf8(QJsonDocument(records).toJson(QJsonDocument::Compact)));
}

// Only a JSON number with no fraction names a lesson; a text such as "12" was never written by
// this program and is not trusted to mean lesson 12.
std::optional<qint64> lessonIdOf(const QJsonObject &record)
{
    const QJsonValue value = record.value(lessonIdField);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number)
        return std::nullopt;
    return qint64(number);
}

qint64 wholeSeconds(const QJsonValue &value)
{
    const double seconds = value.toDouble(0);
    return std::isfinite(seconds) ? qint64(std::trunc(seconds)) : 0;
}

QJsonObject progressBody(const QJsonObject &record)
{
    return {
        {positionField, wholeSeconds(record.value(positionField))},
        {durationField, wholeSeconds(record.value(durationField))},
        {playingField, record.value(playingField).toBool(false)},
        {rateField, record.value(rateField).toDouble(1.0)},
    };
}

// The server has understood the record and will never take it: sending it again would only
// keep it queued for ever. An expired session (401), a time-out (408) and throttling (429) pass.
bool refusedForGood(int status)
{
    return status >= 400 && status < 500 && status != 401 && status != 408 && status != 429;
}

enum class Delivery { sent, refused, failed };

QCoro::Task<Delivery> deliver(qint64 lessonId, QJsonObject record)
{
    int status = 0; // no answer at all
    try {
        co_await ApiService::post(QStringLiteral("/lessons/%1/video-progress").arg(lessonId),
                                  progressBody(record));
        co_return Delivery::sent;
    } catch (const ApiException &error) {
        status = error.statusCode();
    } catch (...) {}
    // An answer that could not be read still came with a success status: the answer is of no
    // use here, and the progress arrived.
    if (status >= 200 && status < 400)
        co_return Delivery::sent;
    co_return refusedForGood(status) ? Delivery::refused : Delivery::failed;
}

} // namespace

QCoro::Task<> OfflineProgressQueue::enqueue(qint64 lessonId, QJsonObject progress)
{
    const OneAtATime::Turn turn = co_await operations().next();
    QJsonArray kept;
    for (const QJsonValue &value : storedRecords().value_or(QJsonArray())) {
        if (lessonIdOf(value.toObject()) != lessonId)
            kept.append(value);
    }
    QJsonObject record = progressBody(progress);
    record.insert(lessonIdField, lessonId);
    record.insert(QStringLiteral("queued_at"),
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    kept.append(record);
    store(kept);
}

QCoro::Task<int> OfflineProgressQueue::flush()
{
    const OneAtATime::Turn turn = co_await operations().next();
    const bool online = co_await ConnectivityService::hasInternet();
    if (!online)
        co_return 0;
    const std::optional<QJsonArray> records = storedRecords();
    if (!records) {
        AppSettings::remove(settingsKey);
        co_return 0;
    }
    if (records->isEmpty())
        co_return 0;

    int sent = 0;
    QJsonArray kept;
    for (const QJsonValue &value : *records) {
        const QJsonObject record = value.toObject();
        const std::optional<qint64> lessonId = lessonIdOf(record);
        if (!lessonId)
            continue;
        const Delivery delivery = co_await deliver(*lessonId, record);
        if (delivery == Delivery::sent)
            ++sent;
        else if (delivery == Delivery::failed)
            kept.append(record);
    }
    store(kept);
    co_return sent;
}

int OfflineProgressQueue::pendingCount()
{
    return int(storedRecords().value_or(QJsonArray()).size());
}
