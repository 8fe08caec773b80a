/*
 * Reads a single bytes= range against a file size and returns a first byte and a length. Anything
 * it cannot parse leaves the default whole-file result, with first 0 and length equal to the size.
 * Only a well-formed range that lies outside the file is Unsatisfiable.
 */
#include "media/ByteRange.h"

namespace {

std::optional<qint64> position(const QByteArray &digits)
{
    // At most 18 digits, so toLongLong cannot overflow. Signs, spaces and empty text are rejected.
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    return digits.toLongLong();
}

} // namespace

ByteRange byteRangeOf(const QByteArray &rangeHeader, qint64 fileSize)
{
    static const QByteArray unit = QByteArrayLiteral("bytes=");
    ByteRange range;
    range.length = fileSize;
    if (!rangeHeader.startsWith(unit) || rangeHeader.contains(','))
        return range;
    const QByteArray requested = rangeHeader.mid(unit.size()).trimmed();
    const qsizetype dash = requested.indexOf('-');
    if (dash < 0)
        return range;
    const std::optional<qint64> first = position(requested.left(dash));
    const std::optional<qint64> last = position(requested.mid(dash + 1));

    // Suffix form: -500 on a 1000-byte file gives first 500 and length 500, while -2000 is clamped
    // to the whole file with first 0.
    if (!first) {
        // "-n": the last n bytes.
        if (!last || requested.left(dash).size() > 0)
            return range;
        // A zero suffix, or any suffix on an empty file, leaves no bytes to send.
        if (*last == 0 || fileSize == 0) {
            range.outcome = ByteRange::Outcome::Unsatisfiable;
            return range;
        }
        range.outcome = ByteRange::Outcome::Part;
        range.length = qMin(*last, fileSize);
        range.first = fileSize - range.length;
        return range;
    }
    // Text after the dash that is not a number makes the header ignored; an empty end means "to
    // the end of the file".
    if (!last && requested.size() > dash + 1)
        return range; // "a-junk"
    if (last && *last < *first)
        return range; // invalid: ignored
    // A start at or past the end, such as 1000- on 1000 bytes, cannot be met.
    if (*first >= fileSize) {
        range.outcome = ByteRange::Outcome::Unsatisfiable;
        return range;
    }
    range.outcome = ByteRange::Outcome::Part;
    range.first = *first;
    // An open or overlong end is clamped to the last byte: both 100-199 and 100- on a 150-byte
    // file give length 50.
    range.length = (last ? qMin(*last, fileSize - 1) : fileSize - 1) - *first + 1;
    return range;
}
