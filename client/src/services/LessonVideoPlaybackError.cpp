/*
 * Builds the reason, details and advice the player shows for each way a lesson video can fail,
 * from shared bullet lines, and carries them through LessonVideoCacheException. fullMessage() lays
 * the three parts out under the reason and advice headers, toException() wraps that text with the
 * kind, and fromCacheException() splits such text back into parts. Messages without the reason
 * header, such as the cache's own, are mapped by their kind instead.
 */
#include "services/LessonVideoPlaybackError.h"

#include <QStringList>

#include <algorithm>

namespace {

// Both labels must match the headers fullMessage() writes; if they differed, fromCacheException()
// would no longer find the parts in text built by toException() and would fall back to the whole
// message.
const QString reasonLabel = QStringLiteral("Причина:");
const QString adviceLabel = QStringLiteral("Что делать:");

const QString openInBrowser = QStringLiteral("• Нажмите «Открыть в браузере» и досмотрите урок");
const QString confirmWatched
    = QStringLiteral("• Затем «Я посмотрел(а) видео» → «Да», чтобы засчитать прогресс");
const QString downloadAndOpen
    = QStringLiteral("• Или «Скачать и открыть файл» — откроется папка с .mp4");
const QString confirmAfterWatching
    = QStringLiteral("• После просмотра: «Я посмотрел(а) видео» → «Да»");

// Joins bullet lines with single line breaks, one bullet per line, the form the advice part takes
// everywhere here.
QString lines(const QStringList &advice)
{
    return advice.join(QLatin1Char('\n'));
}

// The default advice, used by fromCacheException() when a parsed message has no advice lines.
QString watchInBrowser()
{
    return lines({openInBrowser, confirmWatched});
}

// Fields go in declaration order: reason, details, advice, kind.
LessonVideoPlaybackError explained(QString reason, QString details, QString advice,
                                   LessonVideoCacheError kind)
{
    return {std::move(reason), std::move(details), std::move(advice), kind};
}

} // namespace

LessonVideoPlaybackError LessonVideoPlaybackError::noInternet(bool cachedFileFailed)
{
    // A cached file that already failed changes the reason, details and first advice lines; the
    // kind is network in both variants.
    if (cachedFileFailed) {
        return explained(
            QStringLiteral("Нет интернета и повреждён файл на устройстве"),
            QStringLiteral("Видео на устройстве скачалось не полностью (часто остаётся только звук "
                           "без картинки). Без сети нельзя загрузить файл заново."),
            lines({QStringLiteral("• Подключитесь к Wi‑Fi или мобильному интернету"),
                   QStringLiteral("• Нажмите «Повторить»"), openInBrowser, confirmWatched}),
            LessonVideoCacheError::network);
    }
    return explained(
        QStringLiteral("Нет подключения к интернету"),
        QStringLiteral("Видеоурок загружается с сервера. Без сети поток не открыть. Если видео уже "
                       "скачивали раньше — оно могло повредиться."),
        lines({QStringLiteral("• Включите Wi‑Fi или мобильный интернет"),
               QStringLiteral("• Нажмите «Повторить»"), openInBrowser, confirmWatched}),
        LessonVideoCacheError::network);
}

LessonVideoPlaybackError LessonVideoPlaybackError::timeout()
{
    return explained(
        QStringLiteral("Видео слишком долго не открывается"),
        QStringLiteral("Сервер или сеть отвечают медленно, либо плеер «завис» при запуске ролика."),
        lines({openInBrowser, confirmWatched,
               QStringLiteral("• Или «Повторить» на более стабильном Wi‑Fi"), downloadAndOpen,
               confirmAfterWatching}),
        LessonVideoCacheError::network);
}

LessonVideoPlaybackError LessonVideoPlaybackError::playerCrashed(const QString &technicalInfo)
{
    QString details = QStringLiteral(
        "Встроенный плеер Windows не смог воспроизвести урок. Это не значит, что видео «сломано» — "
        "чаще всего помогает просмотр в браузере.");
    // The technical text is added only when it has more than white space, and is then added
    // untrimmed.
    if (!technicalInfo.trimmed().isEmpty())
        details += QStringLiteral("\n\nТехническая информация: ") + technicalInfo;
    return explained(QStringLiteral("Сбой видеоплеера на компьютере"), details,
                     lines({openInBrowser, confirmWatched, downloadAndOpen, confirmAfterWatching,
                            QStringLiteral("• На редких Windows N: Параметры → Приложения → "
                                           "Дополнительные компоненты → «Мультимедийные "
                                           "компоненты»")}),
                     LessonVideoCacheError::playback);
}

// Only lastError is read from the attempts; it becomes the technical information of the
// player-crash explanation.
LessonVideoPlaybackError LessonVideoPlaybackError::allMethodsFailed(const Attempts &attempts)
{
    return playerCrashed(attempts.lastError);
}

LessonVideoPlaybackError LessonVideoPlaybackError::audioOnlyOffline()
{
    return explained(QStringLiteral("В скачанном файле нет картинки"),
                     QStringLiteral("Слышен звук, но нет видеодорожки — файл на устройстве "
                                    "повреждён или скачан не до конца."),
                     lines({QStringLiteral("• Подключитесь к интернету"),
                            QStringLiteral("• Нажмите «Повторить» или «Скачать и открыть файл»"),
                            openInBrowser, confirmWatched}),
                     LessonVideoCacheError::corrupted);
}

LessonVideoPlaybackError LessonVideoPlaybackError::audioOnlyOnline()
{
    return explained(
        QStringLiteral("Плеер Windows не показывает картинку"),
        QStringLiteral("Звук идёт, картинки нет — встроенный плеер на этом ПК не декодирует ролик. "
                       "В браузере или в «Кино и ТВ» то же видео обычно открывается нормально."),
        lines({openInBrowser, confirmWatched, downloadAndOpen, confirmAfterWatching}),
        LessonVideoCacheError::playback);
}

// A blank message is replaced by a generic one; otherwise the given message becomes the details as
// it stands.
LessonVideoPlaybackError LessonVideoPlaybackError::downloadFailed(const QString &message)
{
    return explained(QStringLiteral("Не удалось скачать видео"),
                     message.trimmed().isEmpty() ? QStringLiteral(
                         "Загрузка файла на устройство прервалась или сервер не ответил.")
                                                 : message,
                     lines({QStringLiteral("• Проверьте интернет и свободное место"), openInBrowser,
                            confirmWatched, QStringLiteral("• Нажмите «Повторить» через минуту")}),
                     LessonVideoCacheError::network);
}

LessonVideoPlaybackError
LessonVideoPlaybackError::fromCacheException(const LessonVideoCacheException &error)
{
    const QString &message = error.message();
    // Text containing the reason label, as fullMessage() writes it, is parsed back; other
    // messages, like those of LessonVideoCacheException's factories, are explained by their kind
    // below.
    if (message.contains(reasonLabel)) {
        QStringList messageLines = message.split(QLatin1Char('\n'));
        for (QString &line : messageLines)
            line = line.trimmed();
        // The reason line opens the explanation; without one, the message's first line does.
        const auto reasonLine
            = std::find_if(messageLines.cbegin(), messageLines.cend(),
                           [](const QString &line) { return line.startsWith(reasonLabel); });
        const bool hasReasonLine = reasonLine != messageLines.cend();
        const qsizetype reasonAt = hasReasonLine ? reasonLine - messageLines.cbegin() : 0;
        const qsizetype adviceAt = messageLines.indexOf(adviceLabel, reasonAt + 1);

        LessonVideoPlaybackError parsed;
        parsed.kind = error.kind();
        if (hasReasonLine)
            parsed.reason = reasonLine->mid(reasonLabel.size()).trimmed();
        if (adviceAt >= 0) {
            parsed.details
                = messageLines.mid(reasonAt + 1, adviceAt - reasonAt - 1).join('\n').trimmed();
            parsed.advice = messageLines.mid(adviceAt + 1).join('\n').trimmed();
        }
        // Any part left empty falls back: a generic reason, the whole message as details (so text
        // without an advice header keeps everything), and the browser advice.
        if (parsed.reason.isEmpty())
            parsed.reason = QStringLiteral("Ошибка воспроизведения");
        if (parsed.details.isEmpty())
            parsed.details = message;
        if (parsed.advice.isEmpty())
            parsed.advice = watchInBrowser();
        return parsed;
    }

    switch (error.kind()) {
    case LessonVideoCacheError::noSpace:
        return explained(QStringLiteral("Недостаточно места на устройстве"), message,
                         lines({QStringLiteral("• Освободите память"),
                                QStringLiteral("• Удалите скачанные видео в профиле"),
                                openInBrowser, confirmWatched}),
                         error.kind());
    case LessonVideoCacheError::network:
        // Network failures reuse downloadFailed(), whose advice includes checking the connection
        // and retrying later.
        return downloadFailed(message);
    case LessonVideoCacheError::corrupted:
        return explained(
            QStringLiteral("Файл видео повреждён"), message,
            lines({QStringLiteral("• Подключитесь к стабильному Wi‑Fi"),
                   QStringLiteral("• Нажмите «Повторить» или «Скачать и открыть файл»"),
                   openInBrowser, confirmWatched}),
            error.kind());
    // A kind of playback or other ends in the generic player-crash explanation, which does not
    // include the message and carries kind playback.
    case LessonVideoCacheError::playback:
    case LessonVideoCacheError::other:
        break;
    }
    return playerCrashed();
}

QString LessonVideoPlaybackError::fullMessage() const
{
    // The layout fromCacheException() parses: the reason on the header line, a blank line, the
    // details, a blank line, then the advice header alone on its line followed by the advice.
    return QStringLiteral("Причина: ") + reason + QStringLiteral("\n\n") + details
        + QStringLiteral("\n\nЧто делать:\n") + advice;
}

LessonVideoCacheException LessonVideoPlaybackError::toException() const
{
    // The kind travels beside the text, so reading the exception back restores it without parsing.
    return {fullMessage(), kind};
}
