#pragma once

#include <QByteArray>

// Secrets handed out once and afterwards only recognised: session tokens, pending-registration
// handles, consent links. Each is 32 random bytes in base64url; the database keeps only the
// BLAKE2b hash, so a copy of it does not let anyone use one.
namespace SecretTokens {

QByteArray generate();
QByteArray hash(const QByteArray &token);

} // namespace SecretTokens
