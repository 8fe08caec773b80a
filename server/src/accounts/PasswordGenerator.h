#pragma once

#include <QString>

namespace Passwords {

// 14 characters from libsodium's randomness over letters and digits without the look-alikes
// (0/O, 1/l/I): easy to read off a sheet and type, about 80 bits.
QString generatePassword();

} // namespace Passwords
