#pragma once

#include <QString>

#include <optional>

// The checks on what people type into the account forms, each answering nullopt when the value
// will do, else the Russian text to show. The desktop client checks the same first; these
// guard everything the server stores or mails.
namespace AccountInput {

constexpr qsizetype shortestPassword = 6;
// Enough for any passphrase; keeps one request from making a hash of a whole body's worth.
constexpr qsizetype longestPassword = 256;
// A first name, patronymic and surname with room to spare.
constexpr qsizetype longestDisplayName = 120;

// An e-mail, already normalised (trimmed, lower-cased), that mail can be sent to.
std::optional<QString> problemWithEmail(const QString &email);
// The same, and in the .ru domain, as every account must be.
std::optional<QString> problemWithAccountEmail(const QString &email);
std::optional<QString> problemWithNewPassword(const QString &password);
// A trimmed display name: present, not too long, one line of printable text (it goes into
// mails and pages that others read).
std::optional<QString> problemWithDisplayName(const QString &name);

} // namespace AccountInput
