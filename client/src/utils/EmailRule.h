#pragma once

#include <QString>

// The e-mail rule every account screen shares: the programme is open to addresses in the
// .ru domain only.
namespace EmailRule {

inline const QString domainMessage
    = QStringLiteral("Допускаются только адреса с доменом .ru (mail.ru, yandex.ru и др.)");

// Whether the text, read case-insensitively, is something@… ending in ".ru".
bool isRuEmail(const QString &text);

// The text to show under an e-mail field, or an empty string when the address is acceptable.
QString validateRuEmail(const QString &text);

} // namespace EmailRule
