/*
 * Maps a teen or parent to the FAQ audience they ask as, and gives staff nothing and the 403 they
 * receive.
 */
#include "support/SupportAccess.h"

#include "http/ApiResponse.h"
#include "identity/User.h"

std::optional<FaqAudience> SupportAccess::askerOf(const User &user)
{
    switch (user.role) {
    case Role::Teen:
        return FaqAudience::Teen;
    case Role::Parent:
        return FaqAudience::Parent;
    case Role::SocialWorker:
    case Role::Moderator:
    case Role::Admin:
        // Staff roles fall through to nullopt, which the handlers turn into notForStaff().
        break;
    }
    return std::nullopt;
}

ApiResponse SupportAccess::notForStaff()
{
    return ApiResponse::error(
        StatusCode::Forbidden,
        QStringLiteral("Чат-бот и наставники доступны только подросткам и родителям"));
}
