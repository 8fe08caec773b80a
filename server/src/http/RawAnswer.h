#pragma once

#include "http/ApiResponse.h"

#include <QByteArray>
#include <QString>

// A complete HTTP/1.1 error answer, JSON as every other, for the connection guard to write
// itself before closing: it answers requests the HTTP server never gets to see.
QByteArray closingAnswer(StatusCode status, const QString &message);
