/*
 * Talks HTTP over a bare TCP socket to a loopback port, waiting with QTest::qWaitFor so the event
 * loop keeps delivering data while a call blocks. Received bytes gather in m_buffer across calls.
 * readResponse removes only the answer it parsed and leaves any bytes of a following answer for
 * the next call, so pipelined answers can be read one by one. waitForClose keeps draining the
 * socket until the server hangs up.
 */
#include "RawHttpConnection.h"

#include <QTest>

namespace {

constexpr int patienceMs = 30000;

} // namespace

RawHttpConnection::RawHttpConnection(quint16 port)
{
    m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    // The caller checks isConnected().
    static_cast<void>(QTest::qWaitFor(
        [this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, patienceMs));
}

bool RawHttpConnection::isConnected() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

void RawHttpConnection::send(const QByteArray &bytes)
{
    m_socket.write(bytes);
}

HttpResult RawHttpConnection::readResponse(bool answersHead)
{
    HttpResult result;
    qsizetype headEnd = -1;
    qsizetype bodyLength = -1;
    const bool complete = QTest::qWaitFor(
        [&] {
            // The whole head may arrive over several reads, so parsing waits until the blank line
            // is buffered and then runs only once per answer.
            m_buffer += m_socket.readAll();
            if (headEnd < 0) {
                headEnd = m_buffer.indexOf("\r\n\r\n");
                if (headEnd < 0)
                    return false;
                const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
                // The status is the second space-separated word of the status line, e.g. 200 from
                // "HTTP/1.1 200 OK"; a missing word gives 0.
                result.status = lines.first().split(' ').value(1).toInt();
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines.at(i).indexOf(':');
                    result.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                          lines.at(i).mid(colon + 1).trimmed());
                }
                // A HEAD answer may announce a length but carries no body, so zero is expected; a
                // missing Content-Length also gives 0.
                bodyLength = answersHead ? 0 : result.header("content-length").toLongLong();
            }
            // The body starts 4 bytes past headEnd, e.g. headEnd 40 and a length of 12 need at
            // least 56 buffered bytes.
            return m_buffer.size() >= headEnd + 4 + bodyLength;
        },
        patienceMs);
    // A timeout gives status 0, the marker for no answer.
    if (!complete)
        return HttpResult{};
    result.body = m_buffer.mid(headEnd + 4, bodyLength);
    // Dropping only this answer's bytes keeps the start of a later answer in the buffer.
    m_buffer.remove(0, headEnd + 4 + bodyLength);
    return result;
}

bool RawHttpConnection::waitForClose()
{
    return QTest::qWaitFor(
        [this] {
            m_buffer += m_socket.readAll();
            return m_socket.state() == QAbstractSocket::UnconnectedState;
        },
        patienceMs);
}
