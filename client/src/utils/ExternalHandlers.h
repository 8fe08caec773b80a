#pragma once

#include <QUrl>

#include <functional>

// Hands an address to the system: the browser for web addresses, the mail program for
// mailto:, the telephone handler for tel:.
namespace ExternalHandlers {

// Whether the system took the address.
bool open(const QUrl &url);

// Tests stand in for the system here; an empty function puts the system back.
void setOpener(std::function<bool(const QUrl &)> opener);

} // namespace ExternalHandlers
