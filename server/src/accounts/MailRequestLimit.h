#pragma once

#include "http/ApiResponse.h"

#include <QString>
#include <QStringList>

#include <optional>

class Database;

// How often anonymous requests may make the server send mail (registration codes, consent
// links, reset codes): five an hour to one address, thirty an hour from one client address,
// so nobody can bury a mailbox or use the server to mail strangers. Counted in the database,
// so requests spread over several instances count once; every request counts, allowed or not,
// and the window is judged by the database's clock.
class MailRequestLimit
{
public:
    static constexpr int perRecipient = 5;
    static constexpr int perClientAddress = 30;
    static constexpr int windowSeconds = 60 * 60;

    explicit MailRequestLimit(const Database &database);

    // Counts one request that mails the recipients; the seconds to wait when any count is past
    // its limit (then nothing may be sent), nullopt when the request may go ahead.
    std::optional<int> count(const QStringList &recipients, const QString &clientIp) const;

    // 429 with the wait in the text and in Retry-After.
    static ApiResponse refusal(int secondsLeft);

private:
    std::optional<int> countOne(const QString &key, int limit) const;

    const Database &m_database;
};
