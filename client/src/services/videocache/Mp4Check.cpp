/*
 * Decides whether a downloaded file is a whole MP4. It rejects on size first (below 100 KiB, or
 * short of the size the .meta file announces), then requires the ftyp name at bytes 4 to 7, and
 * finally looks for the moov and mdat names with scan, over the whole file or just a head and a
 * tail window.
 */
#include "services/videocache/Mp4Check.h"

#include "services/videocache/CacheFolder.h"

#include <QByteArrayView>
#include <QFile>

#include <cstring>

namespace {

constexpr qint64 minimumBytes = 102'400;
constexpr qint64 metaTolerance = 4096;
constexpr qint64 wholeScanBelow = 8 * 1024 * 1024;
constexpr qint64 scanWindow = 2 * 1024 * 1024;
constexpr qint64 readChunk = 1024 * 1024;

struct Atoms
{
    bool moov = false;
    bool mdat = false;
};

// Notes the atoms anywhere in [offset, offset + length). Each read lands after the last three
// bytes of the one before, so an atom name across a read boundary is still seen. False on a
// read error.
bool scan(QFile &file, qint64 offset, qint64 length, Atoms &atoms)
{
    constexpr qsizetype overlap = 3;
    if (!file.seek(offset))
        return false;
    QByteArray buffer(overlap + readChunk, Qt::Uninitialized);
    qsizetype carried = 0;
    qint64 left = length;
    while (left > 0) {
        const qint64 read = file.read(buffer.data() + carried, qMin(readChunk, left));
        if (read <= 0)
            return false;
        const QByteArrayView window(buffer.constData(), carried + read);
        atoms.moov = atoms.moov || window.contains("moov");
        atoms.mdat = atoms.mdat || window.contains("mdat");
        // Three bytes are kept for the next read; fewer only when the whole window is shorter than
        // that.
        carried = qMin<qsizetype>(overlap, window.size());
        std::memmove(buffer.data(), window.constData() + window.size() - carried, carried);
        left -= read;
    }
    return true;
}

} // namespace

bool Mp4Check::isComplete(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return false;
    const qint64 size = file.size();
    if (size < minimumBytes)
        return false;
    const std::optional<qint64> expected = CacheFolder::expectedBytes(path);
    // An absent or zero expected size skips this test. With an expected size of 10,000,000, the
    // file needs at least 9,995,904 bytes.
    if (expected && *expected > 0 && size < *expected - metaTolerance)
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return false;

    const QByteArray head = file.read(12);
    if (head.size() < 8 || QByteArrayView(head).sliced(4, 4) != "ftyp")
        return false;

    Atoms atoms;
    // For 20 MiB, the first 2 MiB after the head and the last 2 MiB are scanned. For 5 MiB, all of
    // it after the head is scanned, and the tail window reads its last 2 MiB again, which does no
    // harm because the flags are only ever set, never cleared.
    const qint64 headLength = size < wholeScanBelow ? size - 12 : qMin(size - 12, scanWindow);
    const qint64 tailLength = qMin(size, scanWindow);
    if (!scan(file, 12, headLength, atoms) || !scan(file, size - tailLength, tailLength, atoms))
        return false;
    return atoms.moov && atoms.mdat;
}
