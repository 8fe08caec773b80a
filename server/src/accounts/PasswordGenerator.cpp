#include "accounts/PasswordGenerator.h"

#include "accounts/Sodium.h"

#include <sodium.h>

namespace tivola::passwords {

QString generatePassword()
{
    static constexpr char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    static constexpr int kLength = 14;
    requireSodium();
    QString password;
    password.reserve(kLength);
    for (int i = 0; i < kLength; ++i)
        password.append(QLatin1Char(kAlphabet[randombytes_uniform(sizeof(kAlphabet) - 1)]));
    return password;
}

} // namespace tivola::passwords
