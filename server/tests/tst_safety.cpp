// POST /api/safety/acknowledge over HTTP against the real backend, and the payload the server's
// own screening gives callers.

#include "HttpClient.h"
#include "TestBackend.h"

#include "db/StoredTime.h"
#include "safety/SafetyScreening.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QTest>

#include <optional>

// Both types are QTest data columns below, so they must be registered as metatypes.
Q_DECLARE_METATYPE(ScreenedText)
Q_DECLARE_METATYPE(std::optional<QJsonObject>)

namespace {

const QString acknowledgePath = QStringLiteral("/api/safety/acknowledge");

// Builds the payload the screening is expected to return. The helpline value is the same in every
// case, and `safety` is always true.
QJsonObject safetyCase(bool crisis, const QString &level, const QString &patternId)
{
    return {{QStringLiteral("safety"), true},
            {QStringLiteral("crisis"), crisis},
            {QStringLiteral("safety_level"), level},
            {QStringLiteral("pattern_id"), patternId},
            {QStringLiteral("helpline"), QStringLiteral("8-800-2000-122")}};
}

} // namespace

class SafetyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // init and cleanup run around every test function and every data row. Each row therefore
    // starts with an empty safety_acknowledgements table, which the row and count checks rely on.
    void init()
    {
        m_backend = std::make_unique<TestBackend>();
        m_userId
            = m_backend->addUser(QStringLiteral("t@x.example"), Role::Teen, QStringLiteral("pw"));
        m_authorization = HttpClient::bearer(m_backend->openSession(m_userId));
        m_client = std::make_unique<HttpClient>(m_backend->port());
    }

    void cleanup()
    {
        m_client.reset();
        m_backend.reset();
    }

    void acknowledgementIsStoredForTheSignedInUser_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("patternId");
        QTest::addColumn<QString>("level");
        QTest::newRow("as the program sends it")
            << QByteArray(R"({"pattern_id":"2.2","safety_level":"diary"})") << "2.2"
            << "diary";
        // The pattern id is trimmed before it is stored. A missing safety_level is stored as
        // "diary".
        QTest::newRow("without a level")
            << QByteArray(R"({"pattern_id":" mood-low-3 "})") << "mood-low-3"
            << "diary";
    }

    void acknowledgementIsStoredForTheSignedInUser()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, patternId);
        QFETCH(QString, level);

        const HttpResult result
            = m_client->send(QByteArrayLiteral("POST"), acknowledgePath, body, m_authorization);
        QCOMPARE(result.status, 200);

        // The table is read directly, so the test checks what was stored, not just what was
        // answered.
        QSqlQuery stored = m_backend->database().run(
            QStringLiteral("SELECT user_id, pattern_id, safety_level, acknowledged_at "
                           "FROM safety_acknowledgements"));
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toLongLong(), m_userId);
        QCOMPARE(stored.value(1).toString(), patternId);
        QCOMPARE(stored.value(2).toString(), level);
        // acknowledged_at must be written in the format fromStoredTime parses.
        QVERIFY(fromStoredTime(stored.value(3).toString()).isValid());
        // Exactly one row must exist, so a single request never stores twice.
        QVERIFY(!stored.next());
    }

    void unusableAcknowledgementsAreRefusedAndNotStored_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QString noPattern = QStringLiteral("Укажите pattern_id");
        // An empty body is answered 422 with the missing-pattern message, not 400. This means no
        // body is treated as an empty object.
        QTest::newRow("no body") << QByteArray() << noPattern;
        QTest::newRow("no pattern") << QByteArray(R"({"safety_level":"diary"})") << noPattern;
        QTest::newRow("blank pattern") << QByteArray(R"({"pattern_id":"  "})") << noPattern;
        // A number is refused even though its text matches a valid id; pattern_id must be a JSON
        // string.
        QTest::newRow("pattern as a number") << QByteArray(R"({"pattern_id":2.2})") << noPattern;
        // 65 characters is over the pattern_id limit, and 33 characters is over the safety_level
        // limit below.
        QTest::newRow("pattern too long")
            << QByteArray(R"({"pattern_id":")" + QByteArray(65, 'p') + R"("})")
            << QStringLiteral("Слишком длинный pattern_id");
        QTest::newRow("level as a boolean")
            << QByteArray(R"({"pattern_id":"2.2","safety_level":true})")
            << QStringLiteral("safety_level должен быть текстом");
        QTest::newRow("level too long")
            << QByteArray(R"({"pattern_id":"2.2","safety_level":")" + QByteArray(33, 'd') + R"("})")
            << QStringLiteral("Слишком длинный safety_level");
    }

    void unusableAcknowledgementsAreRefusedAndNotStored()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);

        const HttpResult result
            = m_client->send(QByteArrayLiteral("POST"), acknowledgePath, body, m_authorization);
        // 422 marks well-formed JSON whose fields are unusable. Bodies that are not JSON objects
        // get 400 in the routing test.
        QCOMPARE(result.status, 422);
        QCOMPARE(result.message(), message);
        QSqlQuery stored = m_backend->database().run(
            QStringLiteral("SELECT COUNT(*) FROM safety_acknowledgements"));
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toInt(), 0);
    }

    void acknowledgingNeedsASignedInUser()
    {
        const HttpResult result = m_client->send(QByteArrayLiteral("POST"), acknowledgePath,
                                                 QByteArray(R"({"pattern_id":"2.2"})"));
        // Without a bearer token, the request is refused before the body is looked at.
        QCOMPARE(result.status, 401);
    }

    void screeningAnswersWithTheSafetyFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ScreenedText>("where");
        QTest::addColumn<std::optional<QJsonObject>>("payload");

        // Both acute rows expect this same crisis payload, whether the text is a diary note or a
        // forum post.
        const auto emergency = safetyCase(true, QStringLiteral("high"), QStringLiteral("2.1"));
        const QString twoConcerns = QStringLiteral("Мне одиноко... и я больше не могу");
        QTest::newRow("acute danger in a diary note")
            << QStringLiteral("хочу умереть") << ScreenedText::DiaryNote
            << std::optional(emergency);
        QTest::newRow("acute danger in a forum post")
            << QStringLiteral("Отчим бьёт меня") << ScreenedText::ForumPost
            << std::optional(emergency);
        // The same text produces a different safety_level depending on where it is screened:
        // "diary" for a diary note and "medium" for a chatbot question.
        QTest::newRow("elevated concern in a diary note: acknowledged on close")
            << twoConcerns << ScreenedText::DiaryNote
            << std::optional(safetyCase(false, QStringLiteral("diary"), QStringLiteral("2.2")));
        QTest::newRow("elevated concern asked of the chatbot")
            << twoConcerns << ScreenedText::ChatbotQuestion
            << std::optional(safetyCase(false, QStringLiteral("medium"), QStringLiteral("2.2")));
        // Mild or harmless text yields no payload at all, which is an empty optional rather than a
        // payload with crisis false.
        QTest::newRow("mild concern") << QStringLiteral("мне грустно") << ScreenedText::DiaryNote
                                      << std::optional<QJsonObject>();
        QTest::newRow("a game") << QStringLiteral("меня убили в игре")
                                << ScreenedText::ChatbotQuestion << std::optional<QJsonObject>();
    }

    void screeningAnswersWithTheSafetyFields()
    {
        QFETCH(QString, text);
        QFETCH(ScreenedText, where);
        QFETCH(std::optional<QJsonObject>, payload);

        // screen classifies the text on its own, and payloadFor turns that result into fields
        // depending on where the text came from. No HTTP request is involved.
        QCOMPARE(SafetyScreening::payloadFor(SafetyScreening::screen(text), where), payload);
    }

private:
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<HttpClient> m_client;
    qint64 m_userId = 0;
    QByteArray m_authorization;
};

QTEST_GUILESS_MAIN(SafetyTest)
#include "tst_safety.moc"
