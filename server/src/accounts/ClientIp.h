#pragma once

#include <QHostAddress>
#include <QString>

// The text a client address is counted and recorded under: an IPv4 client that reached an IPv6
// socket is written as plain IPv4, so one client never counts under two names.
QString clientIpText(const QHostAddress &address);
