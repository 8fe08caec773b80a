/*
 * Serves a user's changes to their own account. Renaming stores the cleaned name and answers the
 * refreshed user with standing and choices. Deleting checks the role, the password length and the
 * login throttle, then verifies the password on PasswordWork. The result resumes in finishDeletion
 * on this object, which records a failure in the throttle or removes the account.
 */
#include "rewards/ProfileEndpoints.h"

#include "accounts/AccountInput.h"
#include "accounts/ClientIp.h"
#include "accounts/PasswordHasher.h"
#include "db/Database.h"
#include "rewards/Points.h"
#include "rewards/RewardsJson.h"

namespace {

ApiResponse waitBeforeTrying(int seconds)
{
    return ApiResponse::tooManyRequests(
        QStringLiteral("Слишком много попыток. Попробуйте через %1 с.").arg(seconds), seconds);
}

} // namespace

ProfileEndpoints::ProfileEndpoints(const Database &database, const PasswordWork &passwordWork,
                                   AccountRemoval::ForumAnonymiser anonymiseForum, QObject *parent)
    : QObject(parent),
      m_database(database),
      m_passwordWork(passwordWork),
      m_users(database),
      m_shop(database),
      m_throttle(database),
      m_removal(database, std::move(anonymiseForum))
{}

void ProfileEndpoints::registerRoutes(Router &router)
{
    router.add(HttpMethod::Put, QStringLiteral("/api/profile/display-name"), Access::SignedIn,
               [this](const ApiRequest &request) -> HandlerResult { return renameUser(request); });
    router.add(HttpMethod::Delete, QStringLiteral("/api/profile/account"), Access::SignedIn,
               [this](const ApiRequest &request) { return deleteAccount(request); });
}

ApiResponse ProfileEndpoints::renameUser(const ApiRequest &request) const
{
    const QJsonValue value = request.body.value(QStringLiteral("display_name"));
    // Runs of blanks become one, as the program joins the parts of a name.
    const QString name = value.toString().simplified();
    // The length is checked after simplifying, so blanks around the name do not count toward its
    // two characters: "  a  " becomes "a" and fails.
    if (!value.isString() || name.size() < 2) {
        return ApiResponse::error(StatusCode::UnprocessableEntity,
                                  QStringLiteral("Имя должно быть не короче 2 символов"));
    }
    if (const std::optional<QString> problem = AccountInput::problemWithDisplayName(name))
        return ApiResponse::error(StatusCode::UnprocessableEntity, *problem);
    m_database.run(QStringLiteral("UPDATE users SET display_name = ? WHERE id = ?"),
                   {name, request.user->id});
    // The request's user is copied with the new name, so the answer shows it without reading the
    // row back.
    User renamed = *request.user;
    renamed.displayName = name;
    return ApiResponse::json({
        {QStringLiteral("message"), QStringLiteral("Данные обновлены")},
        {QStringLiteral("user"),
         RewardsJson::userWithStanding(renamed, Points::standingOf(m_database, renamed.id),
                                       m_shop.choices(renamed.id))},
    });
}

HandlerResult ProfileEndpoints::deleteAccount(const ApiRequest &request)
{
    const User &user = *request.user;
    // Staff accounts are removed by the administrator, who may not remove their own.
    if (user.role != Role::Teen && user.role != Role::Parent) {
        return ApiResponse::error(
            StatusCode::Forbidden,
            QStringLiteral("Учётную запись сотрудника удаляет администратор"));
    }
    const QString password = request.body.value(QStringLiteral("password")).toString();
    if (password.isEmpty()) {
        return ApiResponse::error(StatusCode::UnprocessableEntity,
                                  QStringLiteral("Введите пароль для подтверждения"));
    }
    // An overlong password is answered as a wrong one, before the throttle or the hash is touched.
    if (password.size() > AccountInput::longestPassword)
        return ApiResponse::error(StatusCode::Forbidden, QStringLiteral("Неверный пароль"));
    const QString clientIp = clientIpText(request.clientAddress);
    // A pending wait ends the request here without verifying; only a mismatch in finishDeletion
    // records a failure.
    if (const std::optional<int> wait = m_throttle.secondsUntilAllowed(user.email, clientIp))
        return waitBeforeTrying(*wait);
    const std::optional<Credentials> account = m_users.credentials(user.email);
    if (!account)
        return ApiResponse::error(StatusCode::NotFound, QStringLiteral("Аккаунт не найден"));
    // The hash and the password are captured by value, so the task holds its own copies.
    auto verified = m_passwordWork.tryRun([storedHash = account->passwordHash, password] {
        return Passwords::verify(storedHash, password);
    });
    // An empty result means the work was not taken on, and it is answered as busy.
    if (!verified)
        return PasswordWork::busyAnswer();
    // user and clientIp are captured by value for the continuation. Passing this as the context
    // ties the continuation to this object's thread and lifetime.
    return verified->then(this, [this, user, clientIp](bool passwordMatches) {
        return finishDeletion(user, clientIp, passwordMatches);
    });
}

ApiResponse ProfileEndpoints::finishDeletion(const User &user, const QString &clientIp,
                                             bool passwordMatches)
{
    if (!passwordMatches) {
        // recordFailure may itself demand a wait, which is answered instead of the wrong-password
        // error.
        if (const std::optional<int> wait = m_throttle.recordFailure(user.email, clientIp))
            return waitBeforeTrying(*wait);
        return ApiResponse::error(StatusCode::Forbidden, QStringLiteral("Неверный пароль"));
    }
    // A removal that reports false is answered as not found.
    if (!m_removal.remove(user.id))
        return ApiResponse::error(StatusCode::NotFound, QStringLiteral("Аккаунт не найден"));
    return ApiResponse::json({{QStringLiteral("message"), QStringLiteral("Аккаунт удалён")}});
}
