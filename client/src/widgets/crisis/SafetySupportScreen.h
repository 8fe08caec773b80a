#pragma once

#include <QCoroTask>
#include <QJsonObject>

// The crisis screen as a caller meets it: shown over whatever is on screen, and waited for.
class SafetySupportScreen
{
public:
    SafetySupportScreen() = delete;

    // Shows the screen for this safety payload and completes once the user has closed it (or the
    // route stack was cleared under it, as on sign-out).
    static QCoro::Task<> showFromPayload(QJsonObject payload);
};
