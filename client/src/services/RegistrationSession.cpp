/*
 * Stores a pending registration in two places: save() writes the details as compact JSON to the
 * settings store and then the token to the credential store, load() needs the settings record
 * before it reads the token, and clear() removes both.
 */
#include "services/RegistrationSession.h"

#include "services/ApiService.h"
#include "storage/AppSettings.h"
#include "storage/CredentialStore.h"
#include "utils/Json.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString settingsKey = QStringLiteral("pending_registration");
const QString tokenKey = QStringLiteral("pending_registration_token");

} // namespace

QCoro::Task<> RegistrationSession::save(const PendingRegistration &pending)
{
    // A missing guardian address is written as JSON null.
    QJsonObject record{
        {QStringLiteral("email"), pending.email},
        {QStringLiteral("needs_parent_code"), pending.needsParentCode},
        {QStringLiteral("display_name"), pending.displayName},
        {QStringLiteral("role"), pending.role},
        {QStringLiteral("guardian_email"),
         pending.guardianEmail ? QJsonValue(*pending.guardianEmail) : QJsonValue()},
    };
    AppSettings::setText(settingsKey,
                         QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
    co_await ApiService::credentialStore().write(tokenKey, pending.pendingToken);
}

QCoro::Task<std::optional<PendingRegistration>> RegistrationSession::load()
{
    const QJsonDocument document = QJsonDocument::fromJson(AppSettings::text(settingsKey).toUtf8());
    // Without a readable settings record nothing is returned, even when a token is still stored.
    if (!document.isObject())
        co_return std::nullopt;
    const std::optional<QString> token = co_await ApiService::credentialStore().read(tokenKey);
    const QJsonObject record = document.object();
    PendingRegistration pending;
    // A missing token becomes empty text rather than ending the load.
    pending.pendingToken = token.value_or(QString());
    pending.email = Json::textOr(record, QStringLiteral("email"));
    pending.needsParentCode = Json::boolIsTrue(record, QStringLiteral("needs_parent_code"));
    pending.displayName = Json::textOr(record, QStringLiteral("display_name"));
    pending.role = Json::textOr(record, QStringLiteral("role"));
    const QString guardian = Json::textOr(record, QStringLiteral("guardian_email"));
    // An empty guardian address reads back as none, so saving an empty string does not round-trip.
    if (!guardian.isEmpty())
        pending.guardianEmail = guardian;
    co_return pending;
}

QCoro::Task<> RegistrationSession::clear()
{
    // The settings record goes first; once it is gone, load() returns none even before the token
    // is removed.
    AppSettings::remove(settingsKey);
    co_await ApiService::credentialStore().remove(tokenKey);
}
