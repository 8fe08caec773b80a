#pragma once

#include <QString>

namespace SafetyText {

// The form in which texts and trigger phrases are compared: lower case, "ё" as "е", every
// character other than a letter, a digit, "_", "-" or white space made a blank, runs of blanks
// folded to one and the ends trimmed. Composed first (NFC), so a letter typed as a base letter
// and a combining mark ("й" from some keyboards and copied file names) stays one letter instead
// of splitting its word.
QString normalize(const QString &text);

} // namespace SafetyText
