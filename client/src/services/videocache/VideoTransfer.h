#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

class QNetworkAccessManager;

// One GET of a lesson video into its .part file, streamed chunk by chunk: the network reply
// holds at most one buffer of the body, and the rest goes straight to disk.
namespace VideoTransfer {

enum class End {
    received, // the body arrived whole (or as whole as its announced size, less 4 KiB)
    rangeNotSatisfiable, // 416: the server has nothing after the bytes already on disk
};

struct Limits
{
    std::chrono::milliseconds exchange; // the whole exchange, from request to last byte
    std::chrono::milliseconds silence; // no byte at all for this long, connecting included
};

// Resumes after the `existing` bytes of `partPath` with a Range request; a 200 answer (the
// server ignored the range) or a range from 0 rewrites the file from its start. Throws at once
// LessonVideoCacheException (network) for a status other than 200, 206 and 416; throws
// CacheFileError when the file cannot be written; throws TransportError or the incomplete-file
// exception for failures another attempt may mend. `onProgress` hears received ÷ total when the
// total is known.
QCoro::Task<End> fetch(QNetworkAccessManager &network, QUrl url, QString partPath, qint64 existing,
                       std::function<void(double)> onProgress, Limits limits);

} // namespace VideoTransfer
