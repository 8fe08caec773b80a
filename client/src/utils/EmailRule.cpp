/*
 * Checks an address only by its text: it is trimmed, must have something before its last @ and
 * something after it, and the part after must end in .ru. validateRuEmail turns these checks into
 * the Russian message shown under the field.
 */
#include "utils/EmailRule.h"

namespace EmailRule {

bool isRuEmail(const QString &text)
{
    const QString email = text.trimmed().toLower();
    const qsizetype at = email.lastIndexOf(QLatin1Char('@'));
    // -1 (no @) and 0 (nothing before it) fail the first test and a trailing @ fails the second;
    // with two @ signs, only the text after the last one is checked.
    if (at <= 0 || at == email.size() - 1)
        return false;
    return email.sliced(at + 1).endsWith(QLatin1String(".ru"));
}

QString validateRuEmail(const QString &text)
{
    const QString email = text.trimmed();
    if (email.isEmpty())
        return QStringLiteral("Укажите email");
    if (!email.contains(QLatin1Char('@')))
        return QStringLiteral("Некорректный email");
    if (!isRuEmail(email))
        return domainMessage;
    return {};
}

} // namespace EmailRule
