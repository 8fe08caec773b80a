#include "services/videocache/VideoTransfer.h"

#include "net/TransportError.h"
#include "services/LessonVideoCacheException.h"
#include "services/videocache/CacheFileError.h"
#include "services/videocache/VideoDownload.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

namespace {

// Bounds the memory a download holds: Qt stops reading the socket while the reply's buffer is
// full, so the body waits in the network rather than in this process.
constexpr qint64 bufferBytes = 1024 * 1024;
constexpr qint64 sizeTolerance = 4096;

struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const
    {
        reply->disconnect();
        if (!reply->isFinished())
            reply->abort();
        reply->deleteLater();
    }
};

// "bytes 100-199/1000" → start 100, total 1000; "bytes */1000" → total only.
struct ContentRange
{
    std::optional<qint64> start;
    std::optional<qint64> total;
};

ContentRange parseContentRange(const QByteArray &header)
{
    ContentRange range;
    const qsizetype slash = header.lastIndexOf('/');
    if (slash < 0)
        return range;
    bool ok = false;
    const qint64 total = header.mid(slash + 1).trimmed().toLongLong(&ok);
    if (ok && total >= 0)
        range.total = total;
    QByteArray span = header.left(slash).trimmed();
    if (span.toLower().startsWith("bytes"))
        span = span.mid(5).trimmed();
    const qint64 start = span.left(span.indexOf('-')).toLongLong(&ok);
    if (ok && start >= 0)
        range.start = start;
    return range;
}

std::optional<qint64> contentLength(const QNetworkReply &reply)
{
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() ? std::optional<qint64>(length.toLongLong()) : std::nullopt;
}

// Takes the body from the reply as it arrives and writes it to the .part file.
class BodyWriter
{
public:
    BodyWriter(QNetworkReply *reply, QString partPath, qint64 existing,
               std::function<void(double)> onProgress)
        : m_reply(reply),
          m_file(std::move(partPath)),
          m_existing(existing),
          m_onProgress(std::move(onProgress)),
          m_buffer(bufferBytes, Qt::Uninitialized)
    {}

    void take()
    {
        if (!m_started)
            start();
        while (m_reply->bytesAvailable() > 0) {
            const qint64 read = m_reply->read(m_buffer.data(), m_buffer.size());
            if (read <= 0)
                return;
            if (!m_file.isOpen())
                continue; // a body that is not kept (416, a failure) is read and dropped
            if (m_file.write(m_buffer.constData(), read) != read) {
                fail(std::make_exception_ptr(
                    CacheFileError::of(m_file, QStringLiteral("записать"), read)));
                return;
            }
            m_received += read;
            if (m_total > 0 && m_received > m_total) {
                // More than the announced file: which bytes are wrong cannot be told, so none
                // of them is kept.
                m_file.remove();
                fail(std::make_exception_ptr(TransportError(
                    TransportError::Kind::Connection,
                    QStringLiteral("the video server sent more than it announced"))));
                return;
            }
            if (m_total > 0 && m_onProgress)
                m_onProgress(qBound(0.0, double(m_received) / double(m_total), 1.0));
        }
    }

    // Whether the file holds less than the announced size allows; closes it.
    bool finishFile()
    {
        if (m_file.isOpen())
            m_file.close();
        return m_total > 0 && QFileInfo(m_file.fileName()).size() < m_total - sizeTolerance;
    }

    bool started() const { return m_started; }
    bool rangeNotSatisfiable() const { return m_status == 416; }
    const std::exception_ptr &failure() const { return m_failure; }

private:
    // Chooses where the body goes once the status and headers are known.
    void start()
    {
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        m_started = true;
        m_status = status.toInt();
        if (m_status == 416)
            return;
        if (m_status != 200 && m_status != 206) {
            fail(std::make_exception_ptr(LessonVideoCacheException::serverStatus(m_status)));
            return;
        }

        const ContentRange range = parseContentRange(m_reply->rawHeader("Content-Range"));
        const qint64 bodyStart = m_status == 200 ? 0 : range.start.value_or(m_existing);
        if (bodyStart != 0 && bodyStart != m_existing) {
            // Appending another part of the file would corrupt it in a way the MP4 check may
            // never see. The bytes on disk stay good; the next attempt asks again.
            fail(std::make_exception_ptr(TransportError(
                TransportError::Kind::Connection,
                QStringLiteral("the video server answered bytes from %1 when asked from %2")
                    .arg(bodyStart)
                    .arg(m_existing))));
            return;
        }
        const std::optional<qint64> length = contentLength(*m_reply);
        if (range.total)
            m_total = *range.total;
        else if (length)
            m_total = bodyStart + *length;

        const bool append = bodyStart > 0;
        const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered
            | (append ? QIODevice::Append : QIODevice::Truncate);
        if (!m_file.open(mode)) {
            fail(std::make_exception_ptr(CacheFileError::of(m_file, QStringLiteral("создать"), 0)));
            return;
        }
        m_received = append ? m_existing : 0;
    }

    void fail(std::exception_ptr failure)
    {
        if (!m_failure)
            m_failure = std::move(failure);
        if (m_file.isOpen())
            m_file.close();
        // Queued: aborting finishes the reply at once, and the awaiting coroutine would resume
        // inside this call.
        QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }

    QNetworkReply *m_reply;
    QFile m_file;
    qint64 m_existing;
    std::function<void(double)> m_onProgress;
    QByteArray m_buffer;
    bool m_started = false;
    int m_status = 0;
    qint64 m_total = 0;
    qint64 m_received = 0;
    std::exception_ptr m_failure;
};

QNetworkRequest videoRequest(const QUrl &url, qint64 existing, std::chrono::milliseconds silence)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("User-Agent", "TivolaApp/1.1");
    // Byte offsets must be offsets into the file itself, never into a compressed form of it.
    request.setRawHeader("Accept-Encoding", "identity");
    if (existing > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(existing) + '-');
    // Qt 6.4's HTTP/2 does not bound a reply's read buffer; one large file gains nothing from it.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(int(silence.count()));
    request.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute,
                         VideoDownload::idleConnectionSeconds);
    return request;
}

} // namespace

QCoro::Task<VideoTransfer::End> VideoTransfer::fetch(QNetworkAccessManager &network, QUrl url,
                                                     QString partPath, qint64 existing,
                                                     std::function<void(double)> onProgress,
                                                     Limits limits)
{
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        network.get(videoRequest(url, existing, limits.silence)));
    reply->setReadBufferSize(bufferBytes);
    BodyWriter writer(reply.get(), partPath, existing, std::move(onProgress));
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                     [&writer] { writer.take(); });

    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, reply.get(), [&timedOut, raw = reply.get()] {
        timedOut = true;
        QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    limit.start(limits.exchange);

    if (!reply->isFinished())
        co_await qCoro(reply.get()).waitForFinished();
    limit.stop();
    writer.take(); // what is left, and the decision for an answer without a body
    const bool incomplete = writer.finishFile();

    if (writer.failure())
        std::rethrow_exception(writer.failure());
    if (timedOut)
        throw TransportError(TransportError::Kind::TimedOut,
                             QStringLiteral("the video download took too long"));
    if (writer.rangeNotSatisfiable())
        co_return End::rangeNotSatisfiable;
    if (reply->error() != QNetworkReply::NoError || !writer.started()) {
        const auto kind = reply->error() == QNetworkReply::TimeoutError
                || reply->error() == QNetworkReply::OperationCanceledError
            ? TransportError::Kind::TimedOut
            : TransportError::Kind::Connection;
        throw TransportError(kind, reply->errorString());
    }
    if (incomplete)
        throw LessonVideoCacheException::incomplete();
    co_return End::received;
}
