#include "admin/ZipArchive.h"

#include <QtEndian>

#include <array>
#include <stdexcept>

namespace {

constexpr quint32 localHeaderSignature = 0x04034b50;
constexpr quint32 centralHeaderSignature = 0x02014b50;
constexpr quint32 endOfDirectorySignature = 0x06054b50;
constexpr quint16 versionNeeded = 20;
constexpr quint16 utf8Names = 1u << 11; // general purpose flag: names are UTF-8
constexpr quint16 stored = 0;

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

const std::array<quint32, 256> &crcTable()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    return table;
}

} // namespace

ZipArchive::ZipArchive(QDateTime modified)
{
    // MS-DOS time has two-second steps and starts in 1980; the entries carry local time.
    const QDateTime local = modified.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    m_dosTime = quint16((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
    m_dosDate = quint16(((qMax(date.year(), 1980) - 1980) << 9) | (date.month() << 5) | date.day());
}

quint32 ZipArchive::crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = crcTable()[(crc ^ quint8(byte)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void ZipArchive::add(const QString &name, const QByteArray &content)
{
    // Without the 64-bit extension an archive holds 65535 entries of under 4 GiB in all; the
    // backup is far below that, and a larger one must fail rather than come out broken.
    if (m_entryCount == 0xFFFF || quint64(m_entries.size()) + quint64(content.size()) > 0xFFFF0000u)
        throw std::length_error("backup archive too large for a ZIP without 64-bit extension");
    const QByteArray fileName = name.toUtf8();
    const quint32 crc = crc32(content);
    const quint32 offset = quint32(m_entries.size());

    put32(m_entries, localHeaderSignature);
    put16(m_entries, versionNeeded);
    put16(m_entries, utf8Names);
    put16(m_entries, stored);
    put16(m_entries, m_dosTime);
    put16(m_entries, m_dosDate);
    put32(m_entries, crc);
    put32(m_entries, quint32(content.size()));
    put32(m_entries, quint32(content.size()));
    put16(m_entries, quint16(fileName.size()));
    put16(m_entries, 0); // no extra field
    m_entries.append(fileName);
    m_entries.append(content);

    put32(m_directory, centralHeaderSignature);
    put16(m_directory, versionNeeded); // made by: MS-DOS attributes, version 2.0
    put16(m_directory, versionNeeded);
    put16(m_directory, utf8Names);
    put16(m_directory, stored);
    put16(m_directory, m_dosTime);
    put16(m_directory, m_dosDate);
    put32(m_directory, crc);
    put32(m_directory, quint32(content.size()));
    put32(m_directory, quint32(content.size()));
    put16(m_directory, quint16(fileName.size()));
    put16(m_directory, 0); // extra field
    put16(m_directory, 0); // comment
    put16(m_directory, 0); // disk number
    put16(m_directory, 0); // internal attributes
    put32(m_directory, 0); // external attributes
    put32(m_directory, offset);
    m_directory.append(fileName);
    ++m_entryCount;
}

QByteArray ZipArchive::finish()
{
    QByteArray archive = std::move(m_entries);
    const quint32 directoryOffset = quint32(archive.size());
    archive.append(m_directory);
    put32(archive, endOfDirectorySignature);
    put16(archive, 0); // this disk
    put16(archive, 0); // disk with the directory
    put16(archive, m_entryCount);
    put16(archive, m_entryCount);
    put32(archive, quint32(m_directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0); // no comment
    return archive;
}
