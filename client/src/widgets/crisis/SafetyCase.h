#pragma once

#include <QJsonObject>
#include <QString>

// What the crisis screen takes from a safety payload: how urgent the case is, the server's
// detection pattern to acknowledge, and the helpline to offer. The rest of the payload (its own
// message and title) is carried along but never shown.
struct SafetyCase
{
    static inline const QString emergencyLevel = QStringLiteral("high");
    static inline const QString diaryLevel = QStringLiteral("diary");
    static inline const QString defaultHelpline = QStringLiteral("8-800-2000-122");

    QString level;
    QString patternId; // empty when the payload names none
    QString helpline;

    static SafetyCase fromPayload(const QJsonObject &payload);

    bool isEmergency() const { return level == emergencyLevel; }
    // Closing the screen tells the server the teen has seen it: only for a diary case the server
    // detected itself, which it can name.
    bool acknowledgesOnClose() const { return level == diaryLevel && !patternId.isEmpty(); }
};
