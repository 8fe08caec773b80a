/*
 * Reads the bytes buffered at the start of a connection as the next request's head.
 * readRequestHead skips stray line ends and looks for the blank line that ends the head. It checks
 * the size and header-count limits both before and after that line is found. It then validates the
 * request line and each header, gathering the framing headers into a Headers record. Conflicting
 * or unknown framing makes the head Malformed and a chunked body makes it LengthRequired;
 * otherwise the method, path, query, body length and close flag are filled in.
 */
#include "http/RequestHead.h"

#include <QList>

#include <algorithm>

namespace {

using Outcome = RequestHead::Outcome;

// Clients may send stray line ends between requests; they precede the request line.
qsizetype headStart(const QByteArray &bytes)
{
    qsizetype start = 0;
    while (start < bytes.size() && (bytes.at(start) == '\r' || bytes.at(start) == '\n'))
        ++start;
    return start;
}

// The head ends at the first empty line, whether lines end in CRLF or a bare LF; returns the
// index of its last byte.
qsizetype headEnd(const QByteArray &bytes, qsizetype start)
{
    // Each LF is checked for a following LF or CRLF. For "GET / HTTP/1.1\r\n\r\n" the LF at index
    // 15 is followed by CRLF at 16–17, so 17 is returned.
    for (qsizetype i = bytes.indexOf('\n', start); i >= 0; i = bytes.indexOf('\n', i + 1)) {
        const qsizetype next = i + 1;
        if (next < bytes.size() && bytes.at(next) == '\n')
            return next;
        if (next + 1 < bytes.size() && bytes.at(next) == '\r' && bytes.at(next + 1) == '\n')
            return next + 1;
    }
    return -1;
}

bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        // Rejects space, control bytes, DEL and bytes outside ASCII, as well as the listed
        // separators, so a name such as "Host " fails.
        if (c <= ' ' || c >= 127 || QByteArrayView("\"(),/:;<=>?@[\\]{}").contains(c))
            return false;
    }
    return true;
}

bool isVisible(const QByteArray &text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 127; });
}

bool validRequestLine(const QByteArray &line)
{
    const QList<QByteArray> parts = line.split(' ');
    return parts.size() == 3 && isToken(parts.at(0)) && parts.at(1).startsWith('/')
        && isVisible(parts.at(1)) && (parts.at(2) == "HTTP/1.1" || parts.at(2) == "HTTP/1.0");
}

std::optional<qint64> contentLength(const QByteArray &value)
{
    // At most 18 digits keeps the value within qint64, so toLongLong cannot overflow. An empty
    // value, or one with a sign or an inner space, gives nullopt.
    if (value.isEmpty() || value.size() > 18)
        return std::nullopt;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    return value.toLongLong();
}

struct Headers
{
    std::optional<qint64> length;
    bool repeatedLength = false;
    bool invalidLength = false;
    QByteArray transferEncoding;
    bool close = false;
    bool keepAlive = false;
};

bool readHeader(const QByteArray &line, Headers &headers, HttpRequest &request)
{
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || !isToken(line.left(colon)))
        return false;
    const QByteArray name = line.left(colon).toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    request.headers.append({name, value});
    if (name == "content-length") {
        // A second Content-Length marks the head as repeated even when both values match. A bad
        // value stays recorded even if a later field is valid.
        headers.repeatedLength = headers.repeatedLength || headers.length.has_value();
        headers.length = contentLength(value);
        headers.invalidLength = headers.invalidLength || !headers.length;
    } else if (name == "transfer-encoding") {
        // Repeated Transfer-Encoding values are joined without a separator, so "chunked" sent
        // twice becomes "chunkedchunked" and is refused below as an unknown coding.
        headers.transferEncoding += value.toLower();
    } else if (name == "connection") {
        for (const QByteArray &option : value.split(',')) {
            const QByteArray token = option.trimmed().toLower();
            headers.close = headers.close || token == "close";
            headers.keepAlive = headers.keepAlive || token == "keep-alive";
        }
    }
    return true;
}

} // namespace

RequestHead readRequestHead(const QByteArray &bytes, const HeadLimits &limits)
{
    RequestHead head;
    const qsizetype start = headStart(bytes);
    const qsizetype end = headEnd(bytes, start);
    if (end < 0) {
        // Without a complete head, only the sizes decide. With maxHeaders 100, more than 101 LFs
        // (request line plus headers) is already too large; otherwise the outcome stays Incomplete
        // and more bytes are awaited.
        const bool tooMany = bytes.count('\n') > limits.maxHeaders + 1;
        if (bytes.size() > limits.maxHeadBytes || tooMany)
            head.outcome = Outcome::HeadTooLarge;
        return head;
    }
    // end is an absolute index, so the count includes any stray line ends skipped before the
    // request line. The example above gives 18.
    head.headBytes = end + 1;
    QList<QByteArray> lines = bytes.mid(start, end - start).split('\n');
    // lines holds the request line, the headers and one trailing piece, hence the minus two. The
    // 18-byte example splits into "GET / HTTP/1.1\r" and "\r", which is zero headers.
    if (head.headBytes > limits.maxHeadBytes || lines.size() - 2 > limits.maxHeaders) {
        head.outcome = Outcome::HeadTooLarge;
        return head;
    }
    for (QByteArray &line : lines)
        line.chop(line.endsWith('\r') ? 1 : 0);
    lines.removeLast(); // the empty line ending the head

    Headers headers;
    // Stops at the first bad header, and the whole head is then Malformed.
    bool wellFormed = validRequestLine(lines.first());
    for (qsizetype i = 1; wellFormed && i < lines.size(); ++i)
        wellFormed = readHeader(lines.at(i), headers, head.request);
    // Content-Length together with any Transfer-Encoding counts as ambiguous, as do repeated or
    // invalid lengths.
    const bool ambiguous = headers.repeatedLength || headers.invalidLength
        || (headers.length && !headers.transferEncoding.isEmpty());
    if (!wellFormed || ambiguous
        || (!headers.transferEncoding.isEmpty() && headers.transferEncoding != "chunked")) {
        head.outcome = Outcome::Malformed;
        return head;
    }
    // Only the exact coding "chunked" reaches this point; it is refused rather than decoded.
    if (!headers.transferEncoding.isEmpty()) {
        head.outcome = Outcome::LengthRequired;
        return head;
    }
    head.bodyBytes = headers.length.value_or(0);
    // HTTP/1.0 closes by default unless keep-alive is asked for. "Connection: close" wins over
    // keep-alive in either version.
    head.closeAfter = headers.close || (lines.first().endsWith("HTTP/1.0") && !headers.keepAlive);
    const QList<QByteArray> requestLine = lines.first().split(' ');
    // validRequestLine ensured exactly three parts, so index 1 exists. For "/api/x?a=1" the path
    // is "/api/x" and the query is "a=1".
    const QByteArray &target = requestLine.at(1);
    const qsizetype queryStart = target.indexOf('?');
    head.request.method = methodFromToken(requestLine.at(0));
    head.request.path = QString::fromLatin1(queryStart < 0 ? target : target.left(queryStart));
    head.request.query = queryStart < 0 ? QByteArray() : target.mid(queryStart + 1);
    head.outcome = Outcome::Complete;
    return head;
}
