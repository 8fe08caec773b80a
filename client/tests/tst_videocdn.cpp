/*
 * Checks how VideoCdn maps lesson video references to cache keys and CDN addresses, whether a
 * cached key belongs to a stream, how ApiService chooses a lesson's video address, and how a CDN
 * base given on the command line is accepted or refused. init() gives each test function a fresh
 * TestInstallation and sets the CDN base to cdn with a trailing slash. TestWarnings::failOnAny()
 * is called in both init() and cleanup().
 */
#include "TestInstallation.h"
#include "TestWarnings.h"
#include "app/StartupOptions.h"
#include "config/CdnConfig.h"
#include "services/ApiService.h"
#include "services/VideoCdn.h"

#include <QJsonObject>
#include <QTest>

namespace {

// Written without a trailing slash, although init() sets the base with one; expected addresses are
// cdn + "/role/name", so the two slashes must not double.
const QString cdn = QStringLiteral("https://cdn.tivola.test/videos");

} // namespace

class VideoCdnTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestInstallation> m_installation;

private Q_SLOTS:
    void init()
    {
        TestWarnings::failOnAny();
        m_installation = std::make_unique<TestInstallation>();
        // Setup fails at once if the base address is rejected.
        QVERIFY(CdnConfig::setBaseUrl(cdn + QLatin1Char('/')));
    }

    void cleanup()
    {
        TestWarnings::failOnAny();
        m_installation.reset();
    }

    void storageKeys_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("key");

        // A key is the role, two underscores and the file name. Only the last path segment is
        // kept, and a leading П is removed after percent-decoding.
        QTest::newRow("percent-encoded П12.mp4 in an absolute URL")
            << "https://cdn.tivola.test/videos/teen/%D0%9F12.mp4"
            << "teen"
            << "teen__12.mp4";
        QTest::newRow("bare name") << "lesson3.mp4"
                                   << "teen"
                                   << "teen__lesson3.mp4";
        // Surrounding blanks are trimmed, the path is dropped, and a lower-case п is removed as
        // well.
        QTest::newRow("path, lower-case п, parent") << " videos/п5.mp4 "
                                                    << "parent"
                                                    << "parent__5.mp4";
        // The role is lower-cased, and an empty role becomes teen.
        QTest::newRow("role in capitals") << "a.mp4"
                                          << "PARENT"
                                          << "parent__a.mp4";
        QTest::newRow("no role is a teen") << "a.mp4"
                                           << ""
                                           << "teen__a.mp4";
        // The .mp4 ending is matched regardless of case but kept as written.
        QTest::newRow("upper-case ending") << "lesson.MP4"
                                           << "parent"
                                           << "parent__lesson.MP4";
        QTest::newRow("Cyrillic name with a blank") << "урок 1.mp4"
                                                    << "teen"
                                                    << "teen__урок 1.mp4";
        // An empty reference gives an empty key, which is the same result as a refusal.
        QTest::newRow("none") << ""
                              << "teen"
                              << "";
        // Decoded slashes act as path separators, so only evil.mp4 remains.
        QTest::newRow("encoded slashes keep only the last name")
            << "https://cdn.tivola.test/a/..%2F..%2Fevil.mp4"
            << "teen"
            << "teen__evil.mp4";
        // Keys become file names: anything that could reach outside the cache folder is refused.
        QTest::newRow("not an mp4") << "lesson.mov"
                                    << "teen"
                                    << "";
        QTest::newRow("absolute URL of a .mov") << "https://cdn.tivola.test/teen/a.mov"
                                                << "teen"
                                                << "";
        // Encoded backslashes are refused outright rather than split.
        QTest::newRow("encoded backslashes") << "https://cdn.tivola.test/a/..%5C..%5Cevil.mp4"
                                             << "teen"
                                             << "";
        QTest::newRow("backslash") << "x\\evil.mp4"
                                   << "teen"
                                   << "";
        QTest::newRow("drive or stream colon") << "C:evil.mp4"
                                               << "teen"
                                               << "";
        // Any two dots in a row refuse the name, even when they only run into the ending.
        QTest::newRow("two dots") << "a..mp4"
                                  << "teen"
                                  << "";
        QTest::newRow("control character") << "a\tb.mp4"
                                           << "teen"
                                           << "";
    }

    void storageKeys()
    {
        QFETCH(QString, reference);
        QFETCH(QString, role);
        QFETCH(QString, key);
        // An empty expected key means the reference is refused.
        QCOMPARE(VideoCdn::cacheStorageKey(reference, role), key);
    }

    void lessonUrls_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("url");

        // An address is built as base, role and file name, with the leading П removed as in the
        // keys.
        QTest::newRow("upper-case ending, parent") << "lesson.MP4"
                                                   << "parent" << cdn + "/parent/lesson.MP4";
        QTest::newRow("leading П removed") << "П7.mp4"
                                           << "teen" << cdn + "/teen/7.mp4";
        QTest::newRow("not an mp4") << "lesson.mov"
                                    << "parent"
                                    << "";
        QTest::newRow("none") << "  "
                              << "teen"
                              << "";
        // An https reference is returned unchanged, with no check of its ending.
        QTest::newRow("https address as it stands") << "https://other.example/v/a.mov"
                                                    << "teen"
                                                    << "https://other.example/v/a.mov";
        // Plain http is accepted only for 127.0.0.1.
        QTest::newRow("http on this machine") << "http://127.0.0.1:8080/teen/a.mp4"
                                              << "teen"
                                              << "http://127.0.0.1:8080/teen/a.mp4";
        QTest::newRow("plain http elsewhere is refused") << "http://videos.example/teen/a.mp4"
                                                         << "teen"
                                                         << "";
    }

    void lessonUrls()
    {
        QFETCH(QString, reference);
        QFETCH(QString, role);
        QFETCH(QString, url);
        QCOMPARE(VideoCdn::lessonUrl(reference, role), url);
    }

    void cacheMatchesStream_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("matches");

        // A role-prefixed key matches only a stream in the same role folder of the CDN. A bare key
        // matches no CDN role stream, but does match an address outside the CDN.
        QTest::newRow("teen key, parent stream") << "teen__a.mp4" << cdn + "/parent/a.mp4" << false;
        QTest::newRow("teen key, teen stream") << "teen__a.mp4" << cdn + "/teen/a.mp4" << true;
        QTest::newRow("parent key, parent stream")
            << "parent__a.mp4" << cdn + "/parent/a.mp4" << true;
        QTest::newRow("bare key, audience stream") << "a.mp4" << cdn + "/teen/a.mp4" << false;
        QTest::newRow("bare key, other stream") << "a.mp4"
                                                << "https://stream.example/live/a.mp4" << true;
    }

    void cacheMatchesStream()
    {
        QFETCH(QString, key);
        QFETCH(QString, url);
        QFETCH(bool, matches);
        QCOMPARE(VideoCdn::cacheMatchesStream(key, url), matches);
    }

    void resolveLessonVideoUrl_data()
    {
        QTest::addColumn<QJsonObject>("lesson");
        QTest::addColumn<QString>("url");

        // A usable stream address wins over video_url.
        QTest::newRow("the server's stream")
            << QJsonObject{{"video_stream_url", "https://stream.example/1.m3u8"},
                           {"video_url", "a.mp4"}}
            << "https://stream.example/1.m3u8";
        QTest::newRow("no stream: the CDN file")
            << QJsonObject{{"video_stream_url", ""}, {"video_url", "a.mp4"}}
            << cdn + "/parent/a.mp4";
        // A plain-http stream elsewhere is ignored, and video_url is resolved on the CDN under the
        // parent role.
        QTest::newRow("a plain http stream elsewhere falls back to the CDN")
            << QJsonObject{{"video_stream_url", "http://stream.example/1.mp4"},
                           {"video_url", "a.mp4"}}
            << cdn + "/parent/a.mp4";
        // A stream value that is not a string, with no video_url, gives an empty address.
        QTest::newRow("neither") << QJsonObject{{"video_stream_url", 5}} << "";
    }

    void resolveLessonVideoUrl()
    {
        QFETCH(QJsonObject, lesson);
        QFETCH(QString, url);
        QCOMPARE(ApiService::resolveLessonVideoUrl(lesson, QStringLiteral("parent")), url);
    }

    void cdnAddressFromTheCommandLine()
    {
        QString error;
        QVERIFY(
            !StartupOptions::parse({"tivola", "--cdn-base-url", "http://videos.example"}, &error));
        QVERIFY(error.contains(QStringLiteral("https://")));

        const auto options
            = StartupOptions::parse({"tivola", "--cdn-base-url", "http://127.0.0.1:8080/"}, &error);
        QVERIFY(options);
        // apply() changes the base used by lessonUrl for the rest of this test, replacing the one
        // set in init().
        options->apply();
        QCOMPARE(VideoCdn::lessonUrl(QStringLiteral("a.mp4"), QStringLiteral("teen")),
                 QStringLiteral("http://127.0.0.1:8080/teen/a.mp4"));
    }
};

QTEST_GUILESS_MAIN(VideoCdnTest)
#include "tst_videocdn.moc"
