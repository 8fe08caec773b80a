/*
 * Maps a request-line method token to HttpMethod by exact, case-sensitive comparison against a
 * fixed table of seven methods. Any other token gives Unknown, and so does an empty one, since no
 * entry is empty.
 */
#include "http/HttpMethod.h"

HttpMethod methodFromToken(QByteArrayView token)
{
    struct Known
    {
        QByteArrayView token;
        HttpMethod method;
    };
    static constexpr Known known[]{
        {"GET", HttpMethod::Get},         {"HEAD", HttpMethod::Head},
        {"POST", HttpMethod::Post},       {"PUT", HttpMethod::Put},
        {"PATCH", HttpMethod::Patch},     {"DELETE", HttpMethod::Delete},
        {"OPTIONS", HttpMethod::Options},
    };
    for (const Known &entry : known) {
        if (entry.token == token)
            return entry.method;
    }
    return HttpMethod::Unknown;
}
