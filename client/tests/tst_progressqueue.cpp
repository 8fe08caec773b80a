/*
 * Tests `OfflineProgressQueue` against a fake backend. `enqueue` stores a JSON array of records
 * under `settingsKey` in `AppSettings`, with one record per lesson. `flush` posts the records in
 * stored order to each lesson's video-progress path and returns how many were delivered. Delivered
 * records and those the server refuses for good are removed, while transient failures stay. A
 * corrupt queue is deleted, and nothing is sent while the connectivity targets are unreachable.
 * Each test starts from a fresh `BackendFixture`, and the last test checks that overlapping
 * enqueues and flushes are serialised.
 */
#include "BackendFixture.h"
#include "TestWarnings.h"
#include "services/ConnectivityService.h"
#include "services/OfflineProgressQueue.h"
#include "storage/AppSettings.h"
#include "utils/AwaitTask.h"
#include "utils/DetachedTask.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// Lets `FakeAnswer` be a `QTest` data column.
Q_DECLARE_METATYPE(FakeAnswer)

namespace {

// A record for a playing video 300 seconds long, at the given position and rate.
QJsonObject progressAt(int positionSec, double rate = 1.0)
{
    return {{"position_sec", positionSec},
            {"duration_sec", 300},
            {"playing", true},
            {"playback_rate", rate}};
}

// Reads the raw stored text. Missing or non-array text yields an empty array, because
// `QJsonDocument::fromJson` then gives a document whose `array()` is empty.
QJsonArray storedQueue()
{
    return QJsonDocument::fromJson(AppSettings::text(OfflineProgressQueue::settingsKey).toUtf8())
        .array();
}

// Writes raw text past `enqueue`, so tests can plant hand-made or corrupt queues.
void storeQueue(const QByteArray &json)
{
    AppSettings::setText(OfflineProgressQueue::settingsKey, QString::fromUtf8(json));
}

// Wraps `flush` in a coroutine that writes its result to a caller-owned int, so a `DetachedTask`
// can report the count.
QCoro::Task<> flushInto(int *sent)
{
    *sent = co_await OfflineProgressQueue::flush();
}

// The path the fake backend sees, including the "/api" prefix.
QString progressTarget(int lessonId)
{
    return QStringLiteral("/api/lessons/%1/video-progress").arg(lessonId);
}

} // namespace

class ProgressQueueTest : public QObject
{
    Q_OBJECT

private:
    // Recreated in `init`. `m_backend` points into it and is valid only until `cleanup` resets it.
    std::unique_ptr<BackendFixture> m_installation;
    FakeBackend *m_backend = nullptr; // m_installation's

private Q_SLOTS:
    void init()
    {
        TestWarnings::failOnAny();
        m_installation = std::make_unique<BackendFixture>();
        m_backend = &m_installation->backend();
    }

    void cleanup()
    {
        TestWarnings::failOnAny();
        m_installation.reset();
    }

    // Ten seconds of offline playback leave the lesson's last position only, in the place of
    // its first record; other lessons keep theirs.
    void keepsTheLatestRecordPerLesson()
    {
        awaitTask(OfflineProgressQueue::enqueue(7, progressAt(1)));
        awaitTask(OfflineProgressQueue::enqueue(8, progressAt(40)));
        // Nine further positions for lesson 7, at rate 1.5. Each replaces lesson 7's previous
        // record rather than adding one.
        for (int second = 2; second <= 10; ++second)
            awaitTask(OfflineProgressQueue::enqueue(7, progressAt(second, 1.5)));

        const QJsonArray queue = storedQueue();
        // Lesson 8's record comes first and lesson 7's single record second. Lesson 7's record
        // holds the values of second 10 plus a `queued_at` stamp in ISO format with milliseconds.
        QCOMPARE(queue.size(), 2);
        QCOMPARE(queue.at(0)["lesson_id"].toInteger(), 8);
        const QJsonObject last = queue.at(1).toObject();
        QCOMPARE(last["lesson_id"].toInteger(), 7);
        QCOMPARE(last["position_sec"].toInteger(), 10);
        QCOMPARE(last["duration_sec"].toInteger(), 300);
        QCOMPARE(last["playing"].toBool(), true);
        QCOMPARE(last["playback_rate"].toDouble(), 1.5);
        QVERIFY(QDateTime::fromString(last["queued_at"].toString(), Qt::ISODateWithMs).isValid());
    }

    void enqueueStartsAfreshFromACorruptQueue()
    {
        storeQueue("{not json");
        // Unparsable stored text does not block `enqueue`; it is replaced by an array holding only
        // the new record.
        awaitTask(OfflineProgressQueue::enqueue(7, progressAt(5)));
        QCOMPARE(storedQueue().size(), 1);
    }

    // In stored order: what arrived counts, what failed stays, what can never be sent goes.
    void flushSendsEachRecordAndKeepsWhatFailed()
    {
        // Four records: lesson 1 complete, lesson 2 partial, lesson "12" with its id as a string,
        // and lesson 3 with only an id. The string-id record is never sent and is gone afterwards.
        // Lesson 3 is sent with defaults. Its 200 answer counts as delivered even though the body
        // is not JSON, so lessons 1 and 3 give the count of 2.
        storeQueue(
            R"([{"lesson_id":1,"position_sec":10,"duration_sec":60,"playing":true,"playback_rate":2.0},
                       {"lesson_id":2,"position_sec":20,"duration_sec":60},
                       {"lesson_id":"12","position_sec":5},
                       {"lesson_id":3}])");
        m_backend->on("POST", progressTarget(1), FakeAnswer::json(200, {}));
        m_backend->on("POST", progressTarget(2), FakeAnswer::json(503, {}));
        m_backend->on("POST", progressTarget(3), FakeAnswer::text(200, "no json"));

        QCOMPARE(awaitTask(OfflineProgressQueue::flush()), 2);

        QStringList targets;
        for (const FakeRequest &request : m_backend->requests())
            targets.append(request.target);
        QCOMPARE(targets, (QStringList{progressTarget(1), progressTarget(2), progressTarget(3)}));
        const auto progressOf = [this](int index) {
            QJsonObject body = m_backend->requests().at(index).jsonBody();
            body.remove("device_info"); // every request describes the device
            return body;
        };
        QCOMPARE(progressOf(0),
                 QJsonObject({{"position_sec", 10},
                              {"duration_sec", 60},
                              {"playing", true},
                              {"playback_rate", 2.0}}));
        // Missing fields are filled with position 0, duration 0, playing false and rate 1.0.
        QCOMPARE(progressOf(2),
                 QJsonObject({{"position_sec", 0},
                              {"duration_sec", 0},
                              {"playing", false},
                              {"playback_rate", 1.0}}));
        // Only lesson 2, answered with 503, remains, and it keeps its original position.
        const QJsonArray queue = storedQueue();
        QCOMPARE(queue.size(), 1);
        QCOMPARE(queue.at(0)["lesson_id"].toInteger(), 2);
        QCOMPARE(queue.at(0)["position_sec"].toInteger(), 20);
        QCOMPARE(OfflineProgressQueue::pendingCount(), 1);
    }

    // Answers 400, 403 and 404 drop the record. 401, 408, 429, 500 and a connection closed with no
    // answer keep it. No row counts as delivered, so `flush` returns 0 in every row.
    void flushDropsOnlyWhatTheServerRefusesForGood_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<bool>("kept");
        QTest::newRow("400 malformed") << FakeAnswer::json(400, {}) << false;
        QTest::newRow("403 not allowed") << FakeAnswer::json(403, {}) << false;
        QTest::newRow("404 no such lesson") << FakeAnswer::json(404, {}) << false;
        QTest::newRow("401 session expired") << FakeAnswer::json(401, {}) << true;
        QTest::newRow("408 time-out") << FakeAnswer::json(408, {}) << true;
        QTest::newRow("429 throttled") << FakeAnswer::json(429, {}) << true;
        QTest::newRow("500 server fault") << FakeAnswer::json(500, {}) << true;
        FakeAnswer cut;
        // The fake closes the connection without sending any response.
        cut.dropWithoutAnswer = true;
        QTest::newRow("no answer") << cut << true;
    }

    void flushDropsOnlyWhatTheServerRefusesForGood()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(bool, kept);
        awaitTask(OfflineProgressQueue::enqueue(5, progressAt(30)));
        m_backend->on("POST", progressTarget(5), answer);

        QCOMPARE(awaitTask(OfflineProgressQueue::flush()), 0);
        QCOMPARE(OfflineProgressQueue::pendingCount(), kept ? 1 : 0);
    }

    void flushSendsNothingOfflineAndDeletesACorruptQueue()
    {
        awaitTask(OfflineProgressQueue::enqueue(5, progressAt(30)));
        // With the only connectivity target on a closed port, `flush` treats the device as
        // offline: it returns 0 and keeps the record.
        ConnectivityService::setTargets(
            {{QStringLiteral("127.0.0.1"), TestInstallation::closedPort()}});
        QCOMPARE(awaitTask(OfflineProgressQueue::flush()), 0);
        QCOMPARE(OfflineProgressQueue::pendingCount(), 1);

        ConnectivityService::setTargets({{QStringLiteral("127.0.0.1"), m_backend->port()}});
        // Truncated JSON planted after connectivity is restored. `flush` removes the settings key
        // entirely, and no request was made in either half of this test.
        storeQueue("[{\"lesson_id\": 5,");
        QCOMPARE(awaitTask(OfflineProgressQueue::flush()), 0);
        QVERIFY(!AppSettings::contains(OfflineProgressQueue::settingsKey));
        QVERIFY(m_backend->requests().isEmpty());
    }

    // The player queues a new position every second, also while a flush waits for the server;
    // a second flush may start meanwhile (the gate's timer and the offline screen's retry).
    // Nothing may be lost, sent twice, or overwritten by an older record.
    void operationsTakeTurns()
    {
        awaitTask(OfflineProgressQueue::enqueue(5, progressAt(10)));
        // The 300 ms delay keeps the first flush waiting on lesson 5 while the enqueues and the
        // second flush below are started.
        FakeAnswer slow = FakeAnswer::json(200, {});
        slow.delayMs = 300;
        m_backend->on("POST", progressTarget(5), slow);
        m_backend->on("POST", progressTarget(6), FakeAnswer::json(200, {}));

        int firstSent = -1;
        int secondSent = -1;
        bool firstDone = false;
        bool secondDone = false;
        // The first flush sends only the record present when it began: lesson 5 at 10, so it
        // returns 1. Meanwhile, lesson 5's record is replaced by 11 and then 12, and lesson 6 is
        // added. The second flush then sends 5 at 12 and 6 at 3, so it returns 2. Position 11 is
        // never sent.
        DetachedTask::start(flushInto(&firstSent), m_backend, [&] { firstDone = true; });
        DetachedTask::start(OfflineProgressQueue::enqueue(5, progressAt(11)), m_backend);
        DetachedTask::start(OfflineProgressQueue::enqueue(6, progressAt(3)), m_backend);
        DetachedTask::start(OfflineProgressQueue::enqueue(5, progressAt(12)), m_backend);
        DetachedTask::start(flushInto(&secondSent), m_backend, [&] { secondDone = true; });
        // Waits until both flushes have run their completion callbacks; the enqueues started
        // between them have no callbacks.
        QTRY_VERIFY(firstDone && secondDone);

        QCOMPARE(firstSent, 1);
        QCOMPARE(secondSent, 2);
        QList<int> positionsOfFive;
        for (const FakeRequest &request : m_backend->requestsTo("POST", progressTarget(5)))
            positionsOfFive.append(request.jsonBody()["position_sec"].toInt());
        // Lesson 5 is posted exactly twice, in increasing order, so no older record overwrote a
        // newer one.
        QCOMPARE(positionsOfFive, (QList<int>{10, 12}));
        QCOMPARE(m_backend->requestsTo("POST", progressTarget(6)).size(), 1);
        QCOMPARE(OfflineProgressQueue::pendingCount(), 0);
    }
};

QTEST_MAIN(ProgressQueueTest)
#include "tst_progressqueue.moc"
