/*
 * Keeps a per-user flag in the settings store under a key built from the signed-in user's role and
 * id.
 */
#include "services/OnboardingService.h"

#include "services/AuthService.h"
#include "storage/AppSettings.h"

#include <QJsonValue>
#include <QVariant>

QString OnboardingService::flagKey()
{
    const auto user = AuthService::currentUser().value_or(QJsonObject());
    const QJsonValue role = user.value(QStringLiteral("role"));
    const QJsonValue id = user.value(QStringLiteral("id"));
    // The id as text whatever its JSON type (42, "42", 4.5, true); "null" when there is none.
    const QString idText
        = id.isNull() || id.isUndefined() ? QStringLiteral("null") : id.toVariant().toString();
    // Example: role "student" and id "42" give mascot_onboarding_done_student_42; with no user
    // signed in the key is mascot_onboarding_done_user_null.
    return QStringLiteral("mascot_onboarding_done_")
        + (role.isString() ? role.toString() : QStringLiteral("user")) + QLatin1Char('_') + idText;
}

bool OnboardingService::isComplete()
{
    return AppSettings::boolValue(flagKey());
}

void OnboardingService::markComplete()
{
    AppSettings::setBool(flagKey(), true);
}
