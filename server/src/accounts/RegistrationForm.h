#pragma once

#include "identity/Role.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

// What POST /api/auth/register-free/start asks for, checked.
struct RegistrationForm
{
    QString email; // normalised
    QString password;
    Role role = Role::Teen;
    QString displayName;
    std::optional<QDate> birthDate; // teens only
    QString guardianEmail; // normalised; empty unless the teen needs a guardian's consent
    bool forceRestart = false; // replace a registration pending for the e-mail
};

// The form, or the Russian text of the first problem with it. A teen under 18 on `today` needs
// a guardian's e-mail; one for anyone else is ignored.
std::variant<RegistrationForm, QString> readRegistrationForm(const QJsonObject &body,
                                                             const QDate &today);

// Under 18 in whole years on that day: a birthday not yet reached this year does not count.
bool needsGuardianConsent(const QDate &birthDate, const QDate &today);
