#pragma once

#include <QDate>
#include <QString>

// The birth-date rules of registration, on calendar dates alone.
namespace BirthDate {

// Age in whole years on `today` below 18: a teen this young registers with a guardian's consent.
bool teenNeedsParentVerification(QDate birthDate, QDate today);

// "YYYY-MM-DD", as the server takes it.
QString birthDateToApi(QDate date);

// Where the picker opens when nothing is chosen yet: this day and month 14 years ago.
QDate pickerStart(QDate today);

inline const QDate earliest{1920, 1, 1};

} // namespace BirthDate
