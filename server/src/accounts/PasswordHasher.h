#pragma once

#include <QByteArray>
#include <QString>

namespace Passwords {

// argon2id with libsodium's interactive limits. Each call costs tens of milliseconds and
// 64 MiB: the server runs these off its event loop.
QByteArray hash(const QString &password);
bool verify(const QByteArray &storedHash, const QString &password);

// Does the same work as verify() against a hash no password matches, so a sign-in with an
// unknown e-mail takes as long as one with a wrong password. Always false.
bool verifyWithoutAccount(const QString &password);

} // namespace Passwords
