/*
 * Starts libsodium once per process and throws whenever that start failed.
 */
#include "accounts/Sodium.h"

#include <sodium.h>

#include <stdexcept>

void requireSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium failed to initialise");
}
