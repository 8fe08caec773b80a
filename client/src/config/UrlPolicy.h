#pragma once

#include <QString>
#include <QUrl>

// Which addresses the program may fetch from, or hand to the browser: TLS everywhere, except
// plain http to this machine (a local server), where there is no network to protect.
namespace UrlPolicy {

bool isLoopbackHost(const QString &host);

// https with a host, or http to a loopback host.
bool allowsFetching(const QUrl &url);

} // namespace UrlPolicy
