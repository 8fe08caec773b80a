/*
 * Makes one-time secrets from libsodium randomness and hashes them with libsodium's generic hash.
 * Both functions call requireSodium first, so the library is started before it is used.
 */
#include "accounts/SecretTokens.h"

#include "accounts/Sodium.h"

#include <sodium.h>

namespace SecretTokens {

namespace {

constexpr int tokenBytes = 32;

} // namespace

QByteArray generate()
{
    requireSodium();
    QByteArray random(tokenBytes, Qt::Uninitialized);
    randombytes_buf(random.data(), size_t(random.size()));
    // 32 bytes become 43 base64url characters with no padding.
    return random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray hash(const QByteArray &token)
{
    requireSodium();
    QByteArray digest(crypto_generichash_BYTES, Qt::Uninitialized);
    // The hash takes no key, so the same token always gives the same digest, which lookup by hash
    // depends on.
    crypto_generichash(reinterpret_cast<unsigned char *>(digest.data()), size_t(digest.size()),
                       reinterpret_cast<const unsigned char *>(token.constData()),
                       quint64(token.size()), nullptr, 0);
    return digest;
}

} // namespace SecretTokens
