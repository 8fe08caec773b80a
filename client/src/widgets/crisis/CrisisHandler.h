#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

// What a screen that sends a user's text does about safety, in one place: screen the text before
// it leaves the machine, and show the crisis screen when the server's answer reports a safety
// case. Every operation that shows the screen completes only once it has been closed, so the
// caller goes on (or stops) after the user has seen it.
class CrisisHandler
{
public:
    CrisisHandler() = delete;

    // Only the boolean true under "safety" or "crisis" counts: a text "true" or a 1 from a
    // careless server must not throw a child into the crisis screen.
    static bool mapIndicatesSafety(const QJsonObject &map);

    // True when the text points to acute danger: the crisis screen has then been shown and
    // closed, and the caller must not send the text.
    static QCoro::Task<bool> checkLocalText(QString text);
    // True when the answer was a safety case: the crisis screen has then been shown and closed.
    static QCoro::Task<bool> handleApiResult(QJsonObject map);
    // The same for a caller that goes on either way.
    static QCoro::Task<> showIfNeeded(QJsonObject map);
};
