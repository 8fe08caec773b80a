#pragma once

#include <QByteArray>

// The body length an HTTP/1.1 answer's head announces (0 without Content-Length); `head` is the
// head in lower case, without the blank line that ends it.
inline qsizetype contentLength(const QByteArray &head)
{
    const QByteArray name = "content-length:";
    const qsizetype at = head.indexOf(name);
    if (at < 0)
        return 0;
    const qsizetype valueAt = at + name.size();
    return head.mid(valueAt, head.indexOf("\r\n", at) - valueAt).trimmed().toLongLong();
}
