#include "OnboardingService.h"

#include "AuthService.h"
#include "app/AppSettings.h"

#include <QJsonValue>

QString OnboardingService::flagKey()
{
    const auto user = AuthService::currentUser().value_or(QJsonObject());
    const QJsonValue role = user.value(QStringLiteral("role"));
    const QJsonValue id = user.value(QStringLiteral("id"));
    QString idText = QStringLiteral("null");
    if (id.isDouble())
        idText = QString::number(id.toInteger());
    else if (id.isString())
        idText = id.toString();
    return QStringLiteral("mascot_onboarding_done_") + (role.isString() ? role.toString() : QStringLiteral("user"))
        + QLatin1Char('_') + idText;
}

QCoro::Task<bool> OnboardingService::isComplete()
{
    co_return AppSettings::boolValue(flagKey());
}

QCoro::Task<> OnboardingService::markComplete()
{
    AppSettings::setBool(flagKey(), true);
    co_return;
}
