#pragma once

#include <QByteArray>

#include <optional>

// Reads the start of a request as it arrives on a connection. nullopt while the head (request
// line and headers) is incomplete; then whether the client wants the connection closed after
// the answer: HTTP/1.0 without "Connection: keep-alive", or any "Connection: close".
std::optional<bool> closeRequested(const QByteArray &bytesSoFar);
