/*
 * Scans the headers in order and returns the value of the first exact name match.
 */
#include "http/HttpRequest.h"

QByteArray headerValue(const HeaderFields &headers, QByteArrayView name)
{
    for (const auto &[headerName, value] : headers) {
        if (headerName == name)
            return value;
    }
    return {};
}
