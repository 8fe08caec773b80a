#pragma once

#include <QtGlobal>

#include <functional>

class Database;

// Deletes an account for good: the user row and, through the tables that name it, everything
// kept about the person (sessions, progress, rewards, purchases, …), the codes and sign-in counts
// kept under their e-mail, their unsent mail; the sign-in audit keeps its rows for the
// administrator's figures but forgets the address and device. Forum posts stay for the threads
// they belong to, without their author. The user's own profile and the administrator's console
// both call it.
class AccountRemoval
{
public:
    // Turns the user's forum posts and comments into anonymous ones, inside the removal's
    // transaction; the forum provides it.
    using ForumAnonymiser = std::function<void(const Database &, qint64 userId)>;

    explicit AccountRemoval(const Database &database, ForumAnonymiser anonymiseForum = {});

    // All of it in one transaction. False when there is no such user.
    bool remove(qint64 userId) const;

private:
    const Database &m_database;
    ForumAnonymiser m_anonymiseForum;
};
