#pragma once

#include "http/HttpRequest.h"

#include <QByteArray>

struct HeadLimits
{
    qsizetype maxHeadBytes = 16 * 1024;
    int maxHeaders = 100;
};

// What the bytes at the start of a connection say about the next request. Framing is read
// strictly: a request whose length two parties could read differently is refused, not guessed.
struct RequestHead
{
    enum class Outcome {
        Incomplete, // the head has not ended yet and is still within its limits
        Complete,
        HeadTooLarge, // head bytes or header count beyond the limits
        Malformed, // bad request line or header, invalid or repeated length, unknown coding
        LengthRequired, // chunked body: every client of ours states the length
    };
    Outcome outcome = Outcome::Incomplete;
    qsizetype headBytes = 0; // stray line ends before the request line included
    qint64 bodyBytes = 0;
    HttpRequest request; // all but the body and the client's address, once Complete
    // HTTP/1.0 without "Connection: keep-alive", or any "Connection: close".
    bool closeAfter = false;
};

RequestHead readRequestHead(const QByteArray &bytes, const HeadLimits &limits);
