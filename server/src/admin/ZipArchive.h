#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A ZIP archive of stored (uncompressed) entries built in memory: the backup tables are text
// that any unzip reads this way, and stored entries need nothing but a CRC-32 of our own.
class ZipArchive
{
public:
    // modified: the time every entry carries (the moment the data was read).
    explicit ZipArchive(QDateTime modified);

    // name: a plain file name inside the archive, UTF-8, no folders.
    void add(const QString &name, const QByteArray &content);
    // The whole archive; the object is not used afterwards.
    QByteArray finish();

    static quint32 crc32(const QByteArray &data);

private:
    QByteArray m_entries;
    QByteArray m_directory;
    quint16 m_entryCount = 0;
    quint16 m_dosTime = 0;
    quint16 m_dosDate = 0;
};
