/*
 * Turns the JSON body of a sign-up into a checked RegistrationForm, or returns the message of the
 * first problem found. The checks run in a fixed order: role, display name, e-mail, password, a
 * teen's birth date, the two consents, then a guardian's e-mail when the teen is a minor. A client
 * therefore always sees the earliest problem in that order. needsGuardianConsent decides the
 * guardian step from the birth date and the caller's today, so tests can pass any day.
 */
#include "accounts/RegistrationForm.h"

#include "accounts/AccountInput.h"
#include "identity/User.h"

#include <QRegularExpression>

namespace {

constexpr int adulthood = 18;
// The client's date picker starts here; anything earlier is a typing slip.
const QDate earliestBirthDate(1920, 1, 1);

QString text(const QJsonObject &body, const char *key)
{
    return body.value(QLatin1String(key)).toString();
}

// The text is trimmed first. It must then match exactly four, two and two digits, parse to a real
// date, and lie between earliestBirthDate and today. For example "2010-02-30" has the right shape
// but parses invalid, so it is refused.
std::variant<QDate, QString> readBirthDate(const QString &text, const QDate &today)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Укажите дату рождения");
    static const QRegularExpression isoDate(QStringLiteral("\\A\\d{4}-\\d{2}-\\d{2}\\z"));
    const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (!isoDate.match(text.trimmed()).hasMatch() || !date.isValid() || date > today
        || date < earliestBirthDate)
        return QStringLiteral("Некорректная дата рождения");
    return date;
}

} // namespace

// Subtracts the years and takes one off when this year's birthday is still ahead. Someone born on
// 15 June, checked on 14 June eighteen years later, gets 18 years, but (6,14) < (6,15), so the age
// is 17 and the result is true.
bool needsGuardianConsent(const QDate &birthDate, const QDate &today)
{
    int age = today.year() - birthDate.year();
    if (std::pair(today.month(), today.day()) < std::pair(birthDate.month(), birthDate.day()))
        --age;
    return age < adulthood;
}

std::variant<RegistrationForm, QString> readRegistrationForm(const QJsonObject &body,
                                                             const QDate &today)
{
    RegistrationForm form;
    const QString roleText = text(body, "role");
    if (roleText == QLatin1String("teen"))
        form.role = Role::Teen;
    else if (roleText == QLatin1String("parent"))
        form.role = Role::Parent;
    else
        return QStringLiteral("Выберите, кто вы: подросток или родитель");

    form.displayName = text(body, "display_name").trimmed();
    if (const auto problem = AccountInput::problemWithDisplayName(form.displayName))
        return *problem;
    form.email = normalizeEmail(text(body, "email"));
    if (const auto problem = AccountInput::problemWithAccountEmail(form.email))
        return *problem;
    form.password = text(body, "password");
    if (const auto problem = AccountInput::problemWithNewPassword(form.password))
        return *problem;

    if (form.role == Role::Teen) {
        const auto birthDate = readBirthDate(text(body, "birth_date"), today);
        if (const QString *problem = std::get_if<QString>(&birthDate))
            return *problem;
        form.birthDate = std::get<QDate>(birthDate);
    }
    // Only a JSON true passes; the string "true" or the number 1 is refused.
    if (body.value(QLatin1String("pd_consent")) != QJsonValue(true))
        return QStringLiteral("Необходимо согласие на обработку персональных данных");
    if (body.value(QLatin1String("terms_consent")) != QJsonValue(true))
        return QStringLiteral("Необходимо принять Пользовательское соглашение");

    // Only teens get a birthDate, so a guardian e-mail sent for a parent or an adult teen is never
    // read. Both addresses are normalised before they are compared.
    if (form.birthDate && needsGuardianConsent(*form.birthDate, today)) {
        form.guardianEmail = normalizeEmail(text(body, "guardian_email"));
        if (form.guardianEmail.isEmpty())
            return QStringLiteral("Укажите email законного представителя");
        if (const auto problem = AccountInput::problemWithAccountEmail(form.guardianEmail))
            return QStringLiteral("Email представителя: ") + *problem;
        if (form.guardianEmail == form.email)
            return QStringLiteral("Email представителя должен отличаться от вашего");
    }
    // Any value other than JSON true, including a missing key, leaves forceRestart false.
    form.forceRestart = body.value(QLatin1String("force_restart")) == QJsonValue(true);
    return form;
}
