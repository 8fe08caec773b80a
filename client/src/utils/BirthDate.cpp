/*
 * Decides whether a registering user still needs a guardian's consent by age in whole years,
 * formats dates for the server and derives where the date picker opens.
 */
#include "utils/BirthDate.h"

namespace BirthDate {

bool teenNeedsParentVerification(QDate birthDate, QDate today)
{
    int age = today.year() - birthDate.year();
    // A birthday not yet reached this year takes one year off; one day before the eighteenth
    // birthday gives 18 - 1 = 17, so verification is still needed.
    const bool birthdayToCome = today.month() < birthDate.month()
        || (today.month() == birthDate.month() && today.day() < birthDate.day());
    if (birthdayToCome)
        --age;
    return age < 18;
}

QString birthDateToApi(QDate date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QDate pickerStart(QDate today)
{
    const QDate start = today.addYears(-14);
    return start > today ? today : start;
}

} // namespace BirthDate
