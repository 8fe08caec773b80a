#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// What went wrong with a lesson video, for the explanation the user gets.
enum class LessonVideoCacheError {
    noSpace, // disk full
    network, // server or transfer failure
    corrupted, // incomplete or invalid file
    playback, // the player cannot show the file
    other, // no usable address given
};

// A failure of the video cache (or of playback, carried the same way). `message` is shown to the
// user as it stands.
class LessonVideoCacheException : public std::exception
{
public:
    LessonVideoCacheException(QString message, LessonVideoCacheError kind)
        : m_message(std::move(message)),
          m_kind(kind),
          m_what(m_message.toUtf8())
    {}

    static LessonVideoCacheException noUrl()
    {
        return {QStringLiteral("Не задан URL видео"), LessonVideoCacheError::other};
    }
    static LessonVideoCacheException insecureUrl()
    {
        return {QStringLiteral("Видео можно загружать только по защищённому адресу (https)."),
                LessonVideoCacheError::other};
    }
    static LessonVideoCacheException noSpace()
    {
        return {QStringLiteral("Недостаточно места на устройстве. Освободите память или удалите "
                               "скачанные видео."),
                LessonVideoCacheError::noSpace};
    }
    static LessonVideoCacheException incomplete()
    {
        return {QStringLiteral("Загрузка прервалась — файл неполный. Попробуйте снова."),
                LessonVideoCacheError::corrupted};
    }
    static LessonVideoCacheException damaged()
    {
        return {QStringLiteral("Загруженный файл повреждён или скачан не полностью."),
                LessonVideoCacheError::corrupted};
    }
    static LessonVideoCacheException serverStatus(int status)
    {
        return {QStringLiteral("Сервер видео ответил с ошибкой %1. Возможны сбой сети или "
                               "временная недоступность CDN.")
                    .arg(status),
                LessonVideoCacheError::network};
    }

    const QString &message() const { return m_message; }
    LessonVideoCacheError kind() const { return m_kind; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    LessonVideoCacheError m_kind;
    QByteArray m_what;
};
