/*
 * Picks the address a request is counted under. A connection from a listed proxy is counted under
 * the address its X-Real-IP header gives.
 */
#include "http/ClientAddress.h"

#include <algorithm>

QHostAddress clientAddressOf(const HttpRequest &request, const QList<QHostAddress> &trustedProxies)
{
    const bool fromProxy = std::any_of(
        trustedProxies.begin(), trustedProxies.end(), [&request](const QHostAddress &proxy) {
            // TolerantConversion lets an IPv4 proxy entry match the same address in IPv4-mapped
            // IPv6 form.
            return proxy.isEqual(request.clientAddress, QHostAddress::TolerantConversion);
        });
    if (!fromProxy)
        return request.clientAddress;
    const QHostAddress forwarded(QString::fromLatin1(request.header("x-real-ip")));
    // A missing or unparsable header gives a null address, and the proxy's own address is kept.
    return forwarded.isNull() ? request.clientAddress : forwarded;
}
