#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

class QFileDevice;

// A file of the video cache could not be created, written, renamed or removed. Qt's file
// classes do not tell the system's error number, so whether the disk is full is decided when
// the error happens: a failed write while the cache's volume has no room left.
class CacheFileError : public std::exception
{
public:
    CacheFileError(QString message, bool noSpace)
        : m_message(std::move(message)),
          m_noSpace(noSpace),
          m_what(m_message.toUtf8())
    {}

    // `action` completes "Не удалось … файл видео"; `bytesNeeded` is what the failed operation
    // wanted to write (0 for operations that write nothing).
    static CacheFileError of(const QFileDevice &file, const QString &action, qint64 bytesNeeded);

    const QString &message() const { return m_message; }
    bool isNoSpace() const { return m_noSpace; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    bool m_noSpace;
    QByteArray m_what;
};

namespace NoSpace {

// Whether the volume holding `path` has less room than `bytesNeeded` and a small margin.
bool volumeLooksFull(const QString &path, qint64 bytesNeeded);

// The cache's no-space exception, a file error of a full disk, or any error whose text says
// the disk is full (in English or Russian, as systems word it).
bool isNoSpaceError(const std::exception &error);
bool isNoSpaceError(const std::exception_ptr &error);

} // namespace NoSpace
