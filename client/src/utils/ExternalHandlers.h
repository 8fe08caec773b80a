#pragma once

#include <QUrl>

#include <functional>

// Hands an address to the system: the browser for web addresses, the mail program for
// mailto:, the telephone handler for tel:.
namespace ExternalHandlers {

// Whether the system took the address.
bool open(const QUrl &url);

// "tel:" and the number's decimal digits, whatever separators it was written with; an empty
// address when it has no digits.
QUrl telephoneLink(const QString &number);
// Hands the number to the telephone handler; false when it has no digits or nothing took it.
bool call(const QString &number);
// A web address that came from outside (the server, a lesson) goes to the browser only when
// the program would fetch from it itself (UrlPolicy): https, or http to this machine. Where the
// desktop has no default handler, `xdg-open` gets the address as its one argument; no shell
// ever reads it. Whether the address was handed over.
bool openWebAddress(const QUrl &url);

// Tests stand in for the system here; an empty function puts the system back.
void setOpener(std::function<bool(const QUrl &)> opener);

} // namespace ExternalHandlers
