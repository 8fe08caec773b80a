#pragma once

#include "http/ApiResponse.h"

#include <QByteArray>
#include <QString>

// An answer's status line and headers, with its body unless that is a file (streamed after)
// or the request was HEAD: a small answer leaves in one write.
QByteArray responseBytes(const ApiResponse &response, bool closeAfter, bool headOnly = false);

// A JSON error answer after which the connection closes: for requests refused before they
// reach a route.
QByteArray closingAnswer(StatusCode status, const QString &message);
