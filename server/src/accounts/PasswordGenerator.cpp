/*
 * Builds a random 14-character password from an alphabet of readable letters and digits, one
 * libsodium-chosen character per position.
 */
#include "accounts/PasswordGenerator.h"

#include "accounts/Sodium.h"

#include <sodium.h>

namespace Passwords {

QString generatePassword()
{
    static constexpr char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    static constexpr int length = 14;
    requireSodium();
    QString password;
    password.reserve(length);
    // sizeof counts the terminating NUL, so minus one leaves the 56 usable characters, and
    // randombytes_uniform picks an index from 0 to 55 without modulo bias.
    for (int i = 0; i < length; ++i)
        password.append(QLatin1Char(alphabet[randombytes_uniform(sizeof(alphabet) - 1)]));
    return password;
}

} // namespace Passwords
