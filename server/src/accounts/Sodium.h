#pragma once

// libsodium must be initialised before its randomness or hashing is used; safe to call from any
// thread, any number of times. Throws std::runtime_error when the library cannot start.
void requireSodium();
