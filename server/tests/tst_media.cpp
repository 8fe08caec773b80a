// The lesson videos served as a CDN: whole files, single byte ranges, HEAD for the size, and
// names that cannot leave the media folder.

#include "RawHttpConnection.h"
#include "TestBackend.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Bytes that differ at every position, so a wrong offset shows.
QByteArray patterned(qsizetype size)
{
    // Left uninitialized because the loop below sets every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates missing parent folders such as teen and parent first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Comparing the written count catches a short write.
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray request(const QByteArray &method, const QByteArray &target, const QByteArray &range = {})
{
    // A bare HTTP/1.1 request head; the blank line ends it and no body follows. Range is added
    // only when given.
    QByteArray head = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!range.isEmpty())
        head += "Range: " + range + "\r\n";
    return head + "\r\n";
}

// These 1000 bytes are the size every range row below is measured against.
const QByteArray lesson = patterned(1000);

} // namespace

class MediaTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TestBackend>();
        const QString media = m_backend->mediaDirectory();
        writeFile(media + QStringLiteral("/teen/lesson1.mp4"), lesson);
        writeFile(media + QStringLiteral("/teen/П12.mp4"), lesson);
        // An empty file, to check that zero bytes are still served with 200.
        writeFile(media + QStringLiteral("/parent/empty.mp4"), {});
        // At the media root itself, outside both audience folders.
        writeFile(media + QStringLiteral("/secret.mp4"), "outside the audience folders");
        // The .. places this one in the folder that holds the media folder.
        writeFile(media + QStringLiteral("/../tivola-elsewhere.mp4"), "outside the media folder");
    }

    void cleanup() { m_backend.reset(); }

    void answersRanges_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentRange");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("length");

        QTest::newRow("whole file") << QByteArray() << 200 << QByteArray() << 0LL << 1000LL;
        QTest::newRow("from an offset") << QByteArray("bytes=600-") << 206
                                        << QByteArray("bytes 600-999/1000") << 600LL << 400LL;
        QTest::newRow("closed range")
            << QByteArray("bytes=10-19") << 206 << QByteArray("bytes 10-19/1000") << 10LL << 10LL;
        QTest::newRow("end past the file") << QByteArray("bytes=990-5000") << 206
                                           << QByteArray("bytes 990-999/1000") << 990LL << 10LL;
        QTest::newRow("last bytes") << QByteArray("bytes=-100") << 206
                                    << QByteArray("bytes 900-999/1000") << 900LL << 100LL;
        QTest::newRow("last byte") << QByteArray("bytes=999-999") << 206
                                   << QByteArray("bytes 999-999/1000") << 999LL << 1LL;
        QTest::newRow("start at the end")
            << QByteArray("bytes=1000-") << 416 << QByteArray("bytes */1000") << 0LL << 0LL;
        QTest::newRow("several ranges: whole file")
            << QByteArray("bytes=0-1,5-6") << 200 << QByteArray() << 0LL << 1000LL;
        QTest::newRow("other unit: whole file")
            << QByteArray("items=0-1") << 200 << QByteArray() << 0LL << 1000LL;
        QTest::newRow("reversed: whole file")
            << QByteArray("bytes=20-10") << 200 << QByteArray() << 0LL << 1000LL;
    }

    void answersRanges()
    {
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(QByteArray, contentRange);
        QFETCH(qint64, first);
        QFETCH(qint64, length);

        RawHttpConnection connection(m_backend->port());
        connection.send(request("GET", "/teen/lesson1.mp4", range));
        const HttpResult answer = connection.readResponse();
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.header("content-range"), contentRange);
        // A 416 answer's type, range support and body are not checked.
        if (status == 416)
            return;
        QCOMPARE(answer.header("content-type"), QByteArray("video/mp4"));
        QCOMPARE(answer.header("accept-ranges"), QByteArray("bytes"));
        QCOMPARE(answer.body, lesson.mid(first, length));
    }

    void headGivesTheSizeAlone()
    {
        RawHttpConnection connection(m_backend->port());
        connection.send(request("HEAD", "/teen/lesson1.mp4"));
        const HttpResult head = connection.readResponse(true);
        QCOMPARE(head.status, 200);
        // The size is given as 1000 though no body is sent.
        QCOMPARE(head.header("content-length"), QByteArray("1000"));
        // No body followed: the next answer on the connection is the next request's.
        connection.send(request("GET", "/teen/lesson1.mp4", "bytes=0-3"));
        const HttpResult next = connection.readResponse();
        QCOMPARE(next.status, 206);
        QCOMPARE(next.body, lesson.left(4));
    }

    void servesOnlyWhatTheAudienceFolderLists_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");

        // Percent-encoded names are decoded before lookup; %2F, %2E%2E, %5C and "." still never
        // reach a file outside teen, and a file asked for under another or an unknown audience
        // folder is 404 too.
        QTest::newRow("percent-encoded name") << QByteArray("/teen/%D0%9F12.mp4") << 200;
        QTest::newRow("empty file") << QByteArray("/parent/empty.mp4") << 200;
        QTest::newRow("missing") << QByteArray("/teen/lesson2.mp4") << 404;
        QTest::newRow("other audience") << QByteArray("/parent/lesson1.mp4") << 404;
        QTest::newRow("unknown audience") << QByteArray("/admin/lesson1.mp4") << 404;
        QTest::newRow("encoded slash up") << QByteArray("/teen/..%2Fsecret.mp4") << 404;
        QTest::newRow("encoded dots") << QByteArray("/teen/%2E%2E") << 404;
        QTest::newRow("two levels up") << QByteArray("/teen/..%2F..%2Ftivola-elsewhere.mp4") << 404;
        QTest::newRow("backslash") << QByteArray("/teen/..%5Csecret.mp4") << 404;
        QTest::newRow("the folder itself") << QByteArray("/teen/.") << 404;
    }

    void servesOnlyWhatTheAudienceFolderLists()
    {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        RawHttpConnection connection(m_backend->port());
        connection.send(request("GET", target));
        QCOMPARE(connection.readResponse().status, status);
    }

    // Larger than every buffer on the way, taken slowly: it arrives whole and in order, and the
    // connection then serves the next request.
    void streamsALargeFile()
    {
        // 6 MiB plus 123 bytes, so the size is no round multiple; from offset 1000 the body is
        // 6,290,579 bytes.
        const QByteArray large = patterned(6 * 1024 * 1024 + 123);
        writeFile(m_backend->mediaDirectory() + QStringLiteral("/teen/large.mp4"), large);
        RawHttpConnection connection(m_backend->port());
        // Both requests go out at once, so the second answer can only be read correctly if the
        // first ended exactly at its last byte.
        connection.send(request("GET", "/teen/large.mp4", "bytes=1000-")
                        + request("GET", "/teen/lesson1.mp4", "bytes=0-0"));
        const HttpResult part = connection.readResponse();
        QCOMPARE(part.status, 206);
        QVERIFY(part.body == large.mid(1000));
        const HttpResult next = connection.readResponse();
        QCOMPARE(next.status, 206);
        // One byte, from bytes=0-0.
        QCOMPARE(next.body, lesson.left(1));
    }

private:
    std::unique_ptr<TestBackend> m_backend;
};

QTEST_GUILESS_MAIN(MediaTest)
#include "tst_media.moc"
