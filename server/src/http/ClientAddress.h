#pragma once

#include "http/HttpRequest.h"

#include <QHostAddress>
#include <QList>

// Who sent a request. Behind the operator's reverse proxy every connection comes from the
// proxy, so sign-in limits per address would count all users as one; a proxy named in the
// settings may therefore say who its client is (X-Real-IP). Anyone else's header is ignored,
// or a client could pick the address it is limited under.
QHostAddress clientAddressOf(const HttpRequest &request, const QList<QHostAddress> &trustedProxies);
