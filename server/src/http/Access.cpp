/*
 * Decides whether a signed-in user's role passes a route's access level. Anonymous and SignedIn
 * pass any user, and the super administrator flag passes Staff, SocialWorker and SuperAdmin
 * whatever the role.
 */
#include "http/Access.h"

#include "identity/User.h"

bool allows(Access access, const User &user)
{
    switch (access) {
    case Access::Anonymous:
    case Access::SignedIn:
        return true;
    case Access::Teen:
        return user.role == Role::Teen;
    case Access::Parent:
        return user.role == Role::Parent;
    case Access::ParentOrStaff:
        // Reusing the Staff rule lets a super administrator through here too.
        return user.role == Role::Parent || allows(Access::Staff, user);
    case Access::Staff:
        return user.isSuperAdmin || user.role == Role::SocialWorker || user.role == Role::Moderator
            || user.role == Role::Admin;
    case Access::SocialWorker:
        return user.isSuperAdmin || user.role == Role::SocialWorker;
    case Access::SuperAdmin:
        return user.isSuperAdmin;
    }
    // Reached only for a value outside the enum's named cases, which passes no one.
    return false;
}
