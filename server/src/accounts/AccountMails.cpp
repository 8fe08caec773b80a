/*
 * Builds the account mails as MailMessage values: the registration code, the guardian's consent
 * link and the password reset code, each leaving the last member empty. Both code mails carry the
 * same validity sentence built from OneTimeCodes::validMinutes, and the consent mail shows the
 * link's expiry in Moscow time.
 */
#include "accounts/AccountMails.h"

#include "accounts/OneTimeCodes.h"
#include "db/StoredTime.h"

#include <QTimeZone>

namespace AccountMails {

namespace {

// The number is inserted as it is, so the word "минут" stays in that form whatever the count.
QString validity()
{
    return QStringLiteral("Код действует %1 минут.").arg(OneTimeCodes::validMinutes);
}

// Moscow time (UTC+3 all year), which the programme works in: a bare UTC moment would puzzle.
QString moscowTime(const QString &storedMoment)
{
    // A fixed offset with no daylight saving: 21:30 UTC prints as 00:30 of the following day.
    constexpr int moscowOffsetSeconds = 3 * 60 * 60;
    return fromStoredTime(storedMoment)
               .toTimeZone(QTimeZone(moscowOffsetSeconds))
               .toString(QStringLiteral("dd.MM.yyyy HH:mm"))
        + QStringLiteral(" по московскому времени");
}

} // namespace

MailMessage registrationCode(const QString &to, const QString &displayName, const QString &code)
{
    // The multi-argument arg fills every placeholder in one pass, so a "%" sequence inside the
    // display name or the code is not expanded again.
    return MailMessage{
        to,
        QStringLiteral("Тивола: код подтверждения регистрации"),
        QStringLiteral("Здравствуйте, %1!\n\n"
                       "Ваш код для завершения регистрации в программе «Тивола»: %2\n\n"
                       "%3 Если вы не регистрировались, просто удалите это письмо.\n")
            .arg(displayName, code, validity()),
        {}};
}

MailMessage guardianConsent(const QString &to, const QString &teenName, const QString &teenEmail,
                            const QString &consentUrl, const QString &expiresAt)
{
    // The teen's name and address, the link and the Moscow expiry fill %1 to %4 in one pass.
    return MailMessage{
        to,
        QStringLiteral("Тивола: согласие законного представителя на регистрацию"),
        QStringLiteral(
            "Здравствуйте!\n\n"
            "%1 (%2) регистрируется в программе «Тивола» — социальной программе о безопасном "
            "общении в интернете для подростков и родителей — и указал(а) этот адрес как адрес "
            "законного представителя.\n\n"
            "Подросток младше 18 лет может зарегистрироваться только с вашего согласия. "
            "Прочитать, на что вы соглашаетесь, и подтвердить согласие можно на странице:\n\n"
            "%3\n\n"
            "Ссылка действует до %4. Если вы не знаете, о ком речь, просто удалите это письмо: "
            "без вашего подтверждения аккаунт не будет создан.\n")
            .arg(teenName, teenEmail, consentUrl, moscowTime(expiresAt)),
        {}};
}

MailMessage passwordResetCode(const QString &to, const QString &code)
{
    return MailMessage{to,
                       QStringLiteral("Тивола: код для смены пароля"),
                       QStringLiteral("Здравствуйте!\n\n"
                                      "Код для смены пароля в программе «Тивола»: %1\n\n"
                                      "%2 Если вы не просили сменить пароль, просто удалите это "
                                      "письмо: пароль останется прежним.\n")
                           .arg(code, validity()),
                       {}};
}

} // namespace AccountMails
