#pragma once

#include <QByteArray>

#include <optional>

// What a Range header asks of a file of a known size. Only one range of bytes is served; a
// header this server does not serve (several ranges, another unit, bad syntax) is ignored and
// the whole file sent, as HTTP allows.
struct ByteRange
{
    enum class Outcome { WholeFile, Part, Unsatisfiable };
    Outcome outcome = Outcome::WholeFile;
    qint64 first = 0;
    qint64 length = 0;
};

ByteRange byteRangeOf(const QByteArray &rangeHeader, qint64 fileSize);
