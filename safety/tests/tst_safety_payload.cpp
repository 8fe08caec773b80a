// Reading a safety payload: which maps are safety cases, and what the crisis screen takes from
// them (variant, acknowledgement, helpline).

#include "safetyfilter/SafetyPayload.h"

#include <QJsonDocument>
#include <QTest>

class SafetyPayloadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a payload as JSON text and what is read from it: whether it is a safety case,
    // the level name, isEmergency, acknowledgesOnClose and the helpline.
    void readCase_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("isCase");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("emergency");
        QTest::addColumn<bool>("acknowledges");
        QTest::addColumn<QString>("helpline");

        // The helpline every row expects when the payload names none.
        const QString standard = QStringLiteral("8-800-2000-122");
        // crisis alone reads as level "high" and as an emergency.
        QTest::newRow("crisis without a level: emergency")
            << QByteArray(R"({"crisis": true})") << true << "high" << true << false << standard;
        QTest::newRow("safety with a pattern: calm, acknowledged")
            << QByteArray(R"({"safety": true, "pattern_id": "2.2"})") << true << "diary" << false
            << true << standard;
        QTest::newRow("neither: calm, nothing to acknowledge")
            << QByteArray("{}") << false << "diary" << false << false << standard;
        // A non-empty pattern_id makes the case acknowledged on close even when the map is not a
        // safety case, but the "medium" row shows this only holds at level "diary".
        QTest::newRow("neither, with a pattern: acknowledged on close")
            << QByteArray(R"({"pattern_id": "mood-3"})") << false << "diary" << false << true
            << standard;
        // Only JSON booleans count; the text "true" and the number 1 do not.
        QTest::newRow("the text true is no case")
            << QByteArray(R"({"safety": "true", "crisis": "true"})") << false << "diary" << false
            << false << standard;
        QTest::newRow("the number 1 is no case") << QByteArray(R"({"safety": 1, "crisis": 1})")
                                                 << false << "diary" << false << false << standard;
        // A text safety_level replaces the "high" that crisis would give, and with it the
        // emergency.
        QTest::newRow("a level given as text wins over crisis")
            << QByteArray(R"({"crisis": true, "safety_level": "diary", "pattern_id": "2.1"})")
            << true << "diary" << false << true << standard;
        QTest::newRow("any other level: calm, not acknowledged")
            << QByteArray(R"({"safety": true, "safety_level": "medium", "pattern_id": "2.2"})")
            << true << "medium" << false << false << standard;
        // A safety_level that is not text is skipped, so crisis decides as before.
        QTest::newRow("a level that is no text is ignored")
            << QByteArray(R"({"crisis": true, "safety_level": 3})") << true << "high" << true
            << false << standard;
        QTest::newRow("an empty pattern is none")
            << QByteArray(R"({"safety": true, "pattern_id": ""})") << true << "diary" << false
            << false << standard;
        QTest::newRow("the server's helpline")
            << QByteArray(R"({"safety": true, "helpline": "8 (495) 000-00-00"})") << true << "diary"
            << false << false << QStringLiteral("8 (495) 000-00-00");
        // The local payload survives a trip through JSON text and reads as a high emergency.
        QTest::newRow("the local payload") << QJsonDocument(SafetyPayload::local()).toJson() << true
                                           << "high" << true << false << standard;
    }

    void readCase()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, isCase);
        QFETCH(QString, level);
        QFETCH(bool, emergency);
        QFETCH(bool, acknowledges);
        QFETCH(QString, helpline);
        // Text that fails to parse, or that is not an object, yields an empty map.
        const QJsonObject map = QJsonDocument::fromJson(payload).object();

        QCOMPARE(SafetyPayload::indicatesSafety(map), isCase);
        const SafetyPayload::SafetyCase safetyCase = SafetyPayload::readCase(map);
        QCOMPARE(safetyCase.level, level);
        QCOMPARE(safetyCase.isEmergency(), emergency);
        QCOMPARE(safetyCase.acknowledgesOnClose(), acknowledges);
        QCOMPARE(safetyCase.helpline, helpline);
    }
};

QTEST_APPLESS_MAIN(SafetyPayloadTest)
#include "tst_safety_payload.moc"
