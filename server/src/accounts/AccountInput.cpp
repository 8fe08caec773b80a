/*
 * Checks on form input, each answering nullopt when the value is acceptable or the message to
 * show; the first check that fails decides the message. problemWithAccountEmail reuses
 * problemWithEmail and adds the domain rule on top.
 */
#include "accounts/AccountInput.h"

#include "identity/User.h"
#include "mail/MailAddress.h"

namespace AccountInput {

std::optional<QString> problemWithEmail(const QString &email)
{
    if (email.isEmpty())
        return QStringLiteral("Укажите email");
    // Length is checked before deliverability, so an overlong address gets the length message
    // without being parsed.
    if (email.size() > longestEmail)
        return QStringLiteral("Слишком длинный e-mail");
    if (!isDeliverableAddress(email))
        return QStringLiteral("Некорректный email");
    return std::nullopt;
}

std::optional<QString> problemWithAccountEmail(const QString &email)
{
    if (const std::optional<QString> problem = problemWithEmail(email))
        return problem;
    // The suffix test is case-sensitive and relies on the address being lower-cased already;
    // "X.RU" would be refused.
    if (!email.endsWith(QLatin1String(".ru")))
        return QStringLiteral("Допускаются только адреса с доменом .ru (mail.ru, yandex.ru и др.)");
    return std::nullopt;
}

std::optional<QString> problemWithNewPassword(const QString &password)
{
    // Lengths are counted in UTF-16 units, so a character outside the basic plane counts twice.
    if (password.size() < shortestPassword)
        return QStringLiteral("Пароль не менее 6 символов");
    if (password.size() > longestPassword)
        return QStringLiteral("Пароль не длиннее %1 символов").arg(longestPassword);
    return std::nullopt;
}

std::optional<QString> problemWithDisplayName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("Укажите имя");
    if (name.size() > longestDisplayName)
        return QStringLiteral("Имя не длиннее %1 символов").arg(longestDisplayName);
    // Control, format (such as zero-width marks), line-separator and paragraph-separator
    // characters are refused; ordinary spaces and letters pass.
    for (const QChar character : name) {
        if (character.category() == QChar::Other_Control
            || character.category() == QChar::Other_Format
            || character.category() == QChar::Separator_Line
            || character.category() == QChar::Separator_Paragraph)
            return QStringLiteral("Имя содержит недопустимые символы");
    }
    return std::nullopt;
}

} // namespace AccountInput
