/*
 * Runs an open load: runLoad gives each simulated viewer its own Viewer connection, and every
 * Viewer adds its outcomes to the one LoadResult and reads times from the one clock that runLoad
 * owns. A 1 ms precise timer drives a single event loop in two phases. The first waits for
 * connections, for at most 10 s. The second hands each viewer its requests in order of due time
 * and stops once every request is sent and answered, or 10 s after the last due moment. Each
 * Viewer keeps one request in flight and queues the rest. An answer or a lost connection pops the
 * front request and writes the next one. abandon then books whatever is left as failures with
 * status 0.
 */
#include "ProgressLoad.h"

#include "HttpHead.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

double LoadResult::percentileMs(double fraction) const
{
    if (latenciesMs.empty())
        return 0;
    std::vector<double> sorted = latenciesMs;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: with five latencies and fraction 0.5, ceil(2.5) = 3, so the answer is index 2,
    // the middle value. The clamp turns a fraction of 0 into the smallest value.
    const auto rank = size_t(std::ceil(fraction * double(sorted.size())));
    return sorted.at(std::clamp<size_t>(rank, 1, sorted.size()) - 1);
}

namespace {

// One viewer's connection: sends its due requests one at a time (keep-alive, no pipelining)
// and times each answer from the moment it was due.
class Viewer
{
public:
    Viewer(quint16 port, const QElapsedTimer &clock, LoadResult &result)
        : m_port(port),
          m_clock(clock),
          m_result(result)
    {
        // Both handlers use m_socket as their context object and capture this, so they stay valid
        // for exactly as long as the socket does.
        QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_socket, [this] { readAnswers(); });
        QObject::connect(&m_socket, &QTcpSocket::disconnected, &m_socket,
                         [this] { loseConnection(); });
        m_socket.connectToHost(QHostAddress::LocalHost, m_port);
    }

    // The socket outlives the other members and aborts when destroyed: it must not call back.
    ~Viewer() { QObject::disconnect(&m_socket, nullptr, nullptr, nullptr); }

    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    bool idle() const { return m_due.empty(); }

    void send(QByteArray request, qint64 dueNs)
    {
        m_due.push_back({std::move(request), dueNs});
        // A write happens here only when the queue was empty. Otherwise readAnswers or
        // loseConnection writes the next request once the front one is settled. Later requests
        // therefore wait behind earlier ones, and that wait counts in their latency.
        if (m_due.size() == 1)
            writeFirst();
    }

    // Requests still unanswered at the end count as failed.
    void abandon()
    {
        if (m_due.empty())
            return;
        m_result.failed += qint64(m_due.size());
        m_result.failedByStatus[0] += qint64(m_due.size());
        m_due.clear();
    }

private:
    struct Due
    {
        QByteArray request;
        qint64 dueNs;
    };

    void writeFirst()
    {
        // After a lost connection, the reconnect happens only when there is a request to send.
        if (m_socket.state() == QAbstractSocket::UnconnectedState)
            m_socket.connectToHost(QHostAddress::LocalHost, m_port);
        m_socket.write(m_due.front().request);
    }

    void readAnswers()
    {
        m_buffer += m_socket.readAll();
        for (;;) {
            const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
            // Bytes that arrive while nothing is due stay in the buffer.
            if (headEnd < 0 || m_due.empty())
                return;
            // contentLength needs the head in lower case. For example, with the head ending at 40
            // and a length of 2, the answer is complete at 46 bytes.
            const qsizetype length = contentLength(m_buffer.left(headEnd).toLower());
            if (m_buffer.size() < headEnd + 4 + length)
                return;
            // In "HTTP/1.1 200 OK" the three-digit status starts at byte 9.
            const int status = m_buffer.mid(9, 3).toInt();
            m_buffer.remove(0, headEnd + 4 + length);
            if (status >= 200 && status < 300) {
                ++m_result.answered;
                m_result.latenciesMs.push_back(double(m_clock.nsecsElapsed() - m_due.front().dueNs)
                                               / 1e6);
            } else {
                ++m_result.failed;
                ++m_result.failedByStatus[status];
            }
            m_due.pop_front();
            if (!m_due.empty())
                writeFirst();
        }
    }

    void loseConnection()
    {
        // A partial answer is dropped, and only the front request is booked as failed. The next
        // request is written, which reconnects.
        m_buffer.clear();
        if (m_due.empty())
            return;
        ++m_result.failed;
        ++m_result.failedByStatus[0];
        m_due.pop_front();
        if (!m_due.empty())
            writeFirst();
    }

    QTcpSocket m_socket;
    quint16 m_port;
    // Both references point into runLoad's locals, so each Viewer must be destroyed before runLoad
    // returns.
    const QElapsedTimer &m_clock;
    LoadResult &m_result;
    std::deque<Due> m_due;
    QByteArray m_buffer;
};

} // namespace

LoadResult runLoad(quint16 port, int viewers, int seconds,
                   const std::function<QByteArray(int viewer, int second)> &request)
{
    LoadResult result;
    result.latenciesMs.reserve(size_t(viewers) * size_t(seconds));
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<Viewer>> crowd;
    for (int i = 0; i < viewers; ++i)
        crowd.push_back(std::make_unique<Viewer>(port, clock, result));
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);

    // Every viewer connected before the first second starts.
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (std::all_of(crowd.begin(), crowd.end(), [](const auto &v) { return v->connected(); })
            || clock.elapsed() > 10'000)
            loop.quit();
    });
    tick.start();
    loop.exec();
    // Only the phase-one handler is removed. The timer keeps running for the sending phase.
    QObject::disconnect(&tick, nullptr, &loop, nullptr);

    // Viewer i's report of second k is due at start + (k - 1) s + i / viewers s.
    const qint64 startNs = clock.nsecsElapsed();
    // For example, with 4 viewers, viewer 3's report for second 2 is due at start + 1 s + 0.75 s.
    const auto dueOf = [&](int viewer, int second) {
        return startNs + qint64(second - 1) * 1'000'000'000
            + qint64(viewer) * 1'000'000'000 / viewers;
    };
    int nextViewer = 0;
    int nextSecond = 1;
    const qint64 lastDueNs = dueOf(viewers - 1, seconds);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        // One tick can catch up on several due requests. Due times rise with the viewer and then
        // the second, so sends go out in due order.
        while (nextSecond <= seconds && dueOf(nextViewer, nextSecond) <= now) {
            crowd[size_t(nextViewer)]->send(request(nextViewer, nextSecond),
                                            dueOf(nextViewer, nextSecond));
            if (++nextViewer == viewers) {
                nextViewer = 0;
                ++nextSecond;
            }
        }
        const bool allSent = nextSecond > seconds;
        // 10'000'000'000 ns is the 10 s grace period after the last due moment.
        if (allSent
            && (std::all_of(crowd.begin(), crowd.end(), [](const auto &v) { return v->idle(); })
                || now - lastDueNs > 10'000'000'000))
            loop.quit();
    });
    loop.exec();
    for (const auto &viewer : crowd)
        viewer->abandon();
    return result;
}
