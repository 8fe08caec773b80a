#pragma once

struct User;

// Who may call a route. Checked once, before any handler runs.
enum class Access {
    Anonymous,
    SignedIn,
    Teen,
    Parent,
    Staff, // social worker, moderator, administrator, or super administrator
    SocialWorker, // the social worker's desk: social workers and the super administrator
    SuperAdmin,
    ParentOrStaff, // the parents' forum: parents, and staff who take part and moderate
};

// Whether a signed-in user passes the route's access; Anonymous lets everyone through.
bool allows(Access access, const User &user);
