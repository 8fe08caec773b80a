/*
 * Wraps libsodium's argon2 string API. hash() returns a self-describing string that carries its
 * own salt and limits, so verify() needs nothing but that string and the password.
 * verifyWithoutAccount() spends verify()'s cost on a throwaway hash.
 */
#include "accounts/PasswordHasher.h"

#include "accounts/PasswordGenerator.h"
#include "accounts/Sodium.h"

#include <sodium.h>

#include <stdexcept>

namespace Passwords {

QByteArray hash(const QString &password)
{
    requireSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    // crypto_pwhash_str writes a NUL-terminated string, so the char* constructor stops at its end.
    return QByteArray(out);
}

bool verify(const QByteArray &storedHash, const QString &password)
{
    requireSodium();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(storedHash.constData(), utf8.constData(), quint64(utf8.size()))
        == 0;
}

bool verifyWithoutAccount(const QString &password)
{
    // A real hash of a random secret nobody knows; made once, on first use.
    static const QByteArray unmatchable = hash(generatePassword());
    // The result is dropped; only the time spent matters.
    verify(unmatchable, password);
    return false;
}

} // namespace Passwords
