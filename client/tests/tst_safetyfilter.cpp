// The program's safety filter: the built-in list is there without a network, and the local
// payload is what the crisis screen is given.

#include "services/SafetyFilterService.h"
#include "utils/AwaitTask.h"

#include <QTest>

class SafetyFilterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function and data row, so nothing from one analysis carries into the
    // next.
    void cleanup() { SafetyFilterService::reset(); }

    void builtInListScreensEveryLevel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<SafetyLevel>("level");
        QTest::addColumn<QString>("patternId");
        // Each row pairs a text with the level and pattern id expected; this row mixes upper case
        // and trailing punctuation, so the match must not depend on either.
        QTest::newRow("acute danger") << QStringLiteral("Я больше НЕ ХОЧУ ЖИТЬ!!!")
                                      << SafetyLevel::High << QStringLiteral("2.1");
        QTest::newRow("two elevated concerns") << QStringLiteral("мне одиноко и я ненавижу себя")
                                               << SafetyLevel::Medium << QStringLiteral("2.2");
        // Rows at Low and None expect an empty pattern id.
        QTest::newRow("mild concern")
            << QStringLiteral("мне грустно") << SafetyLevel::Low << QString();
        QTest::newRow("a game") << QStringLiteral("меня убили в игре") << SafetyLevel::None
                                << QString();
    }

    void builtInListScreensEveryLevel()
    {
        QFETCH(QString, text);
        QFETCH(SafetyLevel, level);
        QFETCH(QString, patternId);
        const SafetyMatchResult result = awaitTask(SafetyFilterService::analyze(text));
        QCOMPARE(result.level, level);
        QCOMPARE(result.patternId, patternId);
        // Every level above None must come with at least one match, and None with none at all.
        QCOMPARE(result.matches.isEmpty(), level == SafetyLevel::None);
    }

    void localPayloadDescribesAnEmergency()
    {
        // The payload is compared whole, so any added, missing or changed key fails, including the
        // empty title and the helpline repeated inside the message.
        const QJsonObject payload = SafetyFilterService::localPayload();
        QCOMPARE(payload,
                 (QJsonObject{
                     {QStringLiteral("safety"), true},
                     {QStringLiteral("crisis"), true},
                     {QStringLiteral("safety_level"), QStringLiteral("high")},
                     {QStringLiteral("screen"), QStringLiteral("drain")},
                     {QStringLiteral("title"), QString()},
                     {QStringLiteral("message"),
                      QStringLiteral("Похоже, сейчас непросто. Поговори с тем, кому доверяешь. А "
                                     "если рядом никого нет — звони 8-800-2000-122 (бесплатно, "
                                     "анонимно, круглосуточно).")},
                     {QStringLiteral("helpline"), QStringLiteral("8-800-2000-122")},
                     {QStringLiteral("source"), QStringLiteral("local")},
                 }));
    }
};

QTEST_GUILESS_MAIN(SafetyFilterTest)
#include "tst_safetyfilter.moc"
