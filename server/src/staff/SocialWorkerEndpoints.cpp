/*
 * Serves and updates a social worker's own profile. registerRoutes binds GET to profileOf and PUT
 * to saveProfile, and both work on the calling user. The name lives in users.display_name and the
 * avatar in a staff_profiles row keyed by user id; profileOf reports an empty avatar when that row
 * is missing. saveProfile checks the body, writes both tables in one transaction and echoes back
 * the saved values.
 */
#include "staff/SocialWorkerEndpoints.h"

#include "accounts/AccountInput.h"
#include "db/Database.h"

#include <QSqlQuery>

SocialWorkerEndpoints::SocialWorkerEndpoints(const Database &database)
    : m_database(database)
{}

// The list is built once on first call and shared by every later call.
const QStringList &SocialWorkerEndpoints::avatarIds()
{
    static const QStringList ids{
        QStringLiteral("avatar_astronaut"), QStringLiteral("avatar_ninja"),
        QStringLiteral("avatar_robot"),     QStringLiteral("avatar_unicorn"),
        QStringLiteral("avatar_panda"),     QStringLiteral("avatar_phoenix"),
        QStringLiteral("avatar_cat"),       QStringLiteral("avatar_wolf"),
        QStringLiteral("avatar_dragon"),    QStringLiteral("avatar_owl"),
        QStringLiteral("avatar_fox"),       QStringLiteral("avatar_dolphin"),
        QStringLiteral("avatar_lion"),      QStringLiteral("avatar_butterfly"),
        QStringLiteral("avatar_alien"),
    };
    return ids;
}

void SocialWorkerEndpoints::registerRoutes(Router &router) const
{
    router.add(
        HttpMethod::Get, QStringLiteral("/api/social-worker/profile"), Access::SocialWorker,
        [this](const ApiRequest &request) -> HandlerResult {
            return ApiResponse::json({{QStringLiteral("profile"), profileOf(*request.user)}});
        });
    router.add(HttpMethod::Put, QStringLiteral("/api/social-worker/profile"), Access::SocialWorker,
               [this](const ApiRequest &request) { return saveProfile(request); });
}

QJsonObject SocialWorkerEndpoints::profileOf(const User &user) const
{
    const QString avatar = m_database.read(
        QStringLiteral("SELECT avatar_url FROM staff_profiles WHERE user_id = ?"), {user.id},
        [](QSqlQuery &query) { return query.next() ? query.value(0).toString() : QString(); });
    return {{QStringLiteral("display_name"), user.displayName},
            {QStringLiteral("avatar_url"), avatar}};
}

HandlerResult SocialWorkerEndpoints::saveProfile(const ApiRequest &request) const
{
    const QJsonValue nameValue = request.body.value(QStringLiteral("display_name"));
    const QJsonValue avatarValue = request.body.value(QStringLiteral("avatar_url"));
    // display_name is required and must be a JSON string; any other type gets 400.
    if (!nameValue.isString())
        return ApiResponse::error(StatusCode::BadRequest, QStringLiteral("Укажите ФИО"));
    // avatar_url may be absent, null or a string; only another type is refused.
    if (!avatarValue.isUndefined() && !avatarValue.isNull() && !avatarValue.isString())
        return ApiResponse::error(StatusCode::BadRequest,
                                  QStringLiteral("avatar_url должен быть текстом"));
    const QString name = nameValue.toString().trimmed();
    if (const auto problem = AccountInput::problemWithDisplayName(name))
        return ApiResponse::error(StatusCode::UnprocessableEntity, *problem);
    // Absent or null becomes "", so a PUT without avatar_url clears a stored avatar.
    const QString avatar = avatarValue.toString();
    // "" is allowed without a lookup; any other value must be one of avatarIds.
    if (!avatar.isEmpty() && !avatarIds().contains(avatar))
        return ApiResponse::error(StatusCode::UnprocessableEntity,
                                  QStringLiteral("Такого аватара нет"));

    // One transaction so the name and the avatar change together or not at all.
    Transaction transaction(m_database);
    m_database.run(QStringLiteral("UPDATE users SET display_name = ? WHERE id = ?"),
                   {name, request.user->id});
    // Upsert: the first save creates the staff_profiles row, later saves replace its avatar_url.
    m_database.run(
        QStringLiteral("INSERT INTO staff_profiles (user_id, avatar_url) VALUES (?, ?) "
                       "ON CONFLICT (user_id) DO UPDATE SET avatar_url = excluded.avatar_url"),
        {request.user->id, avatar});
    transaction.commit();
    return ApiResponse::json({{QStringLiteral("profile"),
                               QJsonObject{{QStringLiteral("display_name"), name},
                                           {QStringLiteral("avatar_url"), avatar}}}});
}
