#pragma once

#include <QUrl>

// Hands an address to the system: the browser for web addresses, the mail program for
// mailto:, the telephone handler for tel:.
namespace ExternalHandlers {

// Whether the system took the address.
bool open(const QUrl &url);

} // namespace ExternalHandlers
