/*
 * Writes test files laid out as an MP4: an ftyp box and an mdat box header first, then filler,
 * then, when asked and the size leaves room, a moov box at the end. The filler is either a seeded
 * pseudo-random sequence written in 1 MiB chunks or, for a sparse shape, a hole made by resizing
 * the file.
 */
#include "FakeVideo.h"

#include <QFile>

namespace {

constexpr qint64 chunkBytes = 1024 * 1024;
constexpr qint64 headerBytes = 32 + 8; // ftyp box, then the mdat box header
constexpr qint64 moovBytes = 64;

// Box header: the size as 4 big-endian bytes, then the 4-character type, then the payload.
QByteArray box(const char *type, quint32 size, const QByteArray &payload)
{
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += char((size >> shift) & 0xff);
    return bytes + type + payload;
}

QByteArray header(qint64 size)
{
    const QByteArray brands = QByteArray("isom") + QByteArray("\0\0\2\0", 4) + "isomiso2avc1mp41";
    // mdat's declared size is what remains after the 32-byte ftyp box and the moov box, capped to
    // fit 32 bits.
    const quint32 mdatSize = quint32(qMin<qint64>(size - 32 - moovBytes, 0xffffffff));
    return box("ftyp", 32, brands) + box("mdat", mdatSize, {});
}

QByteArray moov()
{
    return box("moov", moovBytes, QByteArray(moovBytes - 8, '\x11'));
}

// A linear congruential sequence; the letter m is left out so no atom name can appear.
class Filler
{
public:
    explicit Filler(quint32 seed)
        : m_state(seed)
    {}

    QByteArray next(qint64 length)
    {
        QByteArray bytes(length, Qt::Uninitialized);
        for (char &byte : bytes) {
            // The state wraps modulo 2^32, and only its top byte becomes the output byte.
            m_state = m_state * 1664525u + 1013904223u;
            const char value = char(m_state >> 24);
            byte = value == 'm' ? 'n' : value;
        }
        return bytes;
    }

private:
    quint32 m_state;
};

} // namespace

bool FakeVideo::write(const QString &path, qint64 size, Shape shape)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A size below 40 bytes keeps only that many bytes of the header.
    const QByteArray head = header(size).left(size);
    // The moov box is added only when it fits after the whole header, that is for sizes of at
    // least 104 bytes.
    const QByteArray tail
        = shape.withMoov && size >= headerBytes + moovBytes ? moov() : QByteArray();
    if (file.write(head) != head.size())
        return false;
    qint64 fillerBytes = size - head.size() - tail.size();
    if (shape.sparse) {
        // resize() extends the file with a hole, and seeking to its end puts the moov box last.
        if (!file.resize(size - tail.size()) || !file.seek(size - tail.size()))
            return false;
    } else {
        Filler filler(shape.seed);
        while (fillerBytes > 0) {
            const QByteArray chunk = filler.next(qMin(chunkBytes, fillerBytes));
            if (file.write(chunk) != chunk.size())
                return false;
            fillerBytes -= chunk.size();
        }
    }
    return file.write(tail) == tail.size() && file.flush();
}
