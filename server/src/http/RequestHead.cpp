#include "http/RequestHead.h"

#include <QList>

namespace {

// Clients may send stray line ends between requests; they precede the request line.
qsizetype headStart(const QByteArray &bytes)
{
    qsizetype start = 0;
    while (start < bytes.size() && (bytes.at(start) == '\r' || bytes.at(start) == '\n'))
        ++start;
    return start;
}

// The head ends at the first empty line, whether lines end in CRLF or a bare LF.
qsizetype headEnd(const QByteArray &bytes, qsizetype start)
{
    for (qsizetype i = bytes.indexOf('\n', start); i >= 0; i = bytes.indexOf('\n', i + 1)) {
        const qsizetype next = i + 1;
        if (next < bytes.size() && bytes.at(next) == '\n')
            return next;
        if (next + 1 < bytes.size() && bytes.at(next) == '\r' && bytes.at(next + 1) == '\n')
            return next + 1;
    }
    return -1;
}

} // namespace

std::optional<bool> closeRequested(const QByteArray &bytesSoFar)
{
    const qsizetype start = headStart(bytesSoFar);
    const qsizetype end = headEnd(bytesSoFar, start);
    if (end < 0)
        return std::nullopt;

    const QList<QByteArray> lines = bytesSoFar.mid(start, end - start).split('\n');
    const QByteArray version = lines.first().trimmed().split(' ').last();
    bool close = false;
    bool keepAlive = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed().toLower() != "connection")
            continue;
        for (const QByteArray &option : line.mid(colon + 1).split(',')) {
            const QByteArray token = option.trimmed().toLower();
            close = close || token == "close";
            keepAlive = keepAlive || token == "keep-alive";
        }
    }
    return close || (version == "HTTP/1.0" && !keepAlive);
}
