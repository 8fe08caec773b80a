/*
 * Tests `LessonVideoPlaybackError`, whose factory functions build the user-facing explanations for
 * lesson video failures. Each explanation carries details, bullet-point advice and a cache error
 * kind, and `fullMessage()` joins them into one text. `toException` carries that text and the kind
 * in a `LessonVideoCacheException`, and `fromCacheException` must parse it back into an equal
 * error. The tests also pin exact texts, default texts for blank input, and how messages that did
 * not come from this class are turned into explanations by kind.
 */
#include "TestWarnings.h"
#include "services/LessonVideoPlaybackError.h"

#include <QTest>

// Registers both types so they can serve as `QTest` data columns and be fetched with `QFETCH`.
Q_DECLARE_METATYPE(LessonVideoPlaybackError)
Q_DECLARE_METATYPE(LessonVideoCacheError)

namespace {

// The two advice lines that end the expected advice in `cacheFailuresAreExplained_data`, either
// alone or after steps that depend on the kind.
const QString watchInBrowser
    = QStringLiteral("• Нажмите «Открыть в браузере» и досмотрите урок\n"
                     "• Затем «Я посмотрел(а) видео» → «Да», чтобы засчитать прогресс");

} // namespace

class PlaybackErrorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { TestWarnings::failOnAny(); }
    void cleanup() { TestWarnings::failOnAny(); }

    // Pairs every factory with the cache kind it must carry. Connection problems and failed
    // downloads map to network, player failures and online audio-only to playback, and offline
    // audio-only to corrupted.
    void everyExplanationSurvivesTheCacheChannel_data()
    {
        QTest::addColumn<LessonVideoPlaybackError>("error");
        QTest::addColumn<LessonVideoCacheError>("kind");

        QTest::newRow("noInternet, cached file failed")
            << LessonVideoPlaybackError::noInternet(true) << LessonVideoCacheError::network;
        QTest::newRow("noInternet")
            << LessonVideoPlaybackError::noInternet(false) << LessonVideoCacheError::network;
        QTest::newRow("timeout") << LessonVideoPlaybackError::timeout()
                                 << LessonVideoCacheError::network;
        QTest::newRow("playerCrashed with info")
            << LessonVideoPlaybackError::playerCrashed(QStringLiteral("0xC00D36C4"))
            << LessonVideoCacheError::playback;
        QTest::newRow("allMethodsFailed")
            << LessonVideoPlaybackError::allMethodsFailed({true, true, false, "decoder"})
            << LessonVideoCacheError::playback;
        QTest::newRow("audioOnlyOffline")
            << LessonVideoPlaybackError::audioOnlyOffline() << LessonVideoCacheError::corrupted;
        QTest::newRow("audioOnlyOnline")
            << LessonVideoPlaybackError::audioOnlyOnline() << LessonVideoCacheError::playback;
        QTest::newRow("downloadFailed")
            << LessonVideoPlaybackError::downloadFailed(QStringLiteral("Сервер видео ответил с "
                                                                       "ошибкой 404."))
            << LessonVideoCacheError::network;
    }

    void everyExplanationSurvivesTheCacheChannel()
    {
        QFETCH(LessonVideoPlaybackError, error);
        QFETCH(LessonVideoCacheError, kind);
        QCOMPARE(error.kind, kind);
        // Round trip: the exception holds `fullMessage()` and the kind, and parsing it back must
        // give an error equal to the original. A factory text that the parser cannot split back
        // apart fails here.
        const LessonVideoCacheException carried = error.toException();
        QCOMPARE(carried.message(), error.fullMessage());
        QCOMPARE(carried.kind(), kind);
        QCOMPARE(LessonVideoPlaybackError::fromCacheException(carried), error);

        // Every explanation lets the user finish the lesson in the browser.
        for (const QString &line : error.advice.split('\n'))
            QVERIFY2(line.startsWith(QStringLiteral("• ")), qPrintable(line));
        QVERIFY(error.advice.contains(QStringLiteral("«Открыть в браузере»")));
    }

    void textsAreExactToTheCharacter()
    {
        // Written with escapes so that no editor can quietly swap the typography.
        QCOMPARE(
            LessonVideoPlaybackError::noInternet(true).fullMessage(),
            QStringLiteral("Причина: Нет интернета и повреждён файл на устройстве\n\n"
                           "Видео на устройстве скачалось не полностью (часто остаётся только "
                           "звук без картинки). Без сети нельзя загрузить файл заново.\n\n"
                           "Что делать:\n"
                           "\u2022 Подключитесь к Wi\u2011Fi или мобильному интернету\n"
                           "\u2022 Нажмите \u00abПовторить\u00bb\n"
                           "\u2022 Нажмите \u00abОткрыть в браузере\u00bb и досмотрите урок\n"
                           "\u2022 Затем \u00abЯ посмотрел(а) видео\u00bb \u2192 \u00abДа\u00bb, "
                           "чтобы засчитать прогресс"));
        // `playerCrashed` adds a blank line and "Техническая информация: " followed by its
        // argument after fixed details.
        QCOMPARE(LessonVideoPlaybackError::playerCrashed(QStringLiteral("код 5")).details,
                 QStringLiteral("Встроенный плеер Windows не смог воспроизвести урок. Это не "
                                "значит, что видео \u00abсломано\u00bb \u2014 чаще всего помогает "
                                "просмотр в браузере.\n\nТехническая информация: код 5"));
        QVERIFY(LessonVideoPlaybackError::timeout().advice.contains(
            QStringLiteral("\u2022 Или \u00abПовторить\u00bb на более стабильном Wi\u2011Fi")));
    }

    // Whitespace-only input counts as blank. `playerCrashed` then leaves out the technical line,
    // `downloadFailed` falls back to its default details, and `allMethodsFailed` with
    // default-constructed input equals `playerCrashed()` with no argument.
    void blankInputsGiveTheDefaultTexts()
    {
        QVERIFY(!LessonVideoPlaybackError::playerCrashed(QStringLiteral("  "))
                     .details.contains(QStringLiteral("Техническая информация")));
        QCOMPARE(LessonVideoPlaybackError::downloadFailed(QStringLiteral(" \n")).details,
                 QStringLiteral("Загрузка файла на устройство прервалась или сервер не ответил."));
        QCOMPARE(LessonVideoPlaybackError::allMethodsFailed({}),
                 LessonVideoPlaybackError::playerCrashed());
    }

    // With a "Причина:" header but no "Что делать:" section, the reason is kept, the whole message
    // becomes the details, and the advice is the browser steps. An empty reason gets the title
    // "Ошибка воспроизведения". Headerless messages are explained by kind: corrupted and noSpace
    // get their own title and steps before the browser steps, network equals
    // `downloadFailed(message)`, and other equals `playerCrashed()`, dropping the message.
    void cacheFailuresAreExplained_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<LessonVideoCacheError>("kind");
        QTest::addColumn<LessonVideoPlaybackError>("expected");

        const QString noAdvice = QStringLiteral("Причина: Сбой\nКодек не найден");
        QTest::newRow("reason without advice")
            << noAdvice << LessonVideoCacheError::playback
            << LessonVideoPlaybackError{"Сбой", noAdvice, watchInBrowser,
                                        LessonVideoCacheError::playback};
        const QString emptyReason = QStringLiteral("Причина:\n\nподробно\n\nЧто делать:\n• шаг");
        QTest::newRow("empty reason")
            << emptyReason << LessonVideoCacheError::network
            << LessonVideoPlaybackError{"Ошибка воспроизведения", "подробно", "• шаг",
                                        LessonVideoCacheError::network};
        QTest::newRow("corrupted")
            << "Загруженный файл повреждён или скачан не полностью."
            << LessonVideoCacheError::corrupted
            << LessonVideoPlaybackError{
                   "Файл видео повреждён", "Загруженный файл повреждён или скачан не полностью.",
                   "• Подключитесь к стабильному Wi‑Fi\n• Нажмите «Повторить» или «Скачать и "
                   "открыть файл»\n"
                       + watchInBrowser,
                   LessonVideoCacheError::corrupted};
        QTest::newRow("no space") << "Диск полон" << LessonVideoCacheError::noSpace
                                  << LessonVideoPlaybackError{
                                         "Недостаточно места на устройстве", "Диск полон",
                                         "• Освободите память\n• Удалите скачанные видео в "
                                         "профиле\n"
                                             + watchInBrowser,
                                         LessonVideoCacheError::noSpace};
        QTest::newRow("network") << "Сервер видео ответил с ошибкой 500."
                                 << LessonVideoCacheError::network
                                 << LessonVideoPlaybackError::downloadFailed(
                                        "Сервер видео ответил с ошибкой 500.");
        QTest::newRow("other") << "Не задан URL видео" << LessonVideoCacheError::other
                               << LessonVideoPlaybackError::playerCrashed();
    }

    void cacheFailuresAreExplained()
    {
        QFETCH(QString, message);
        QFETCH(LessonVideoCacheError, kind);
        QFETCH(LessonVideoPlaybackError, expected);
        // Builds the exception from a message and a kind, the same pair that `toException`
        // carries.
        QCOMPARE(LessonVideoPlaybackError::fromCacheException({message, kind}), expected);
    }
};

// No window is needed here, so a non-GUI application object is enough.
QTEST_GUILESS_MAIN(PlaybackErrorTest)
#include "tst_playbackerror.moc"
