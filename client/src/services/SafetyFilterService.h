#pragma once

#include "safetyfilter/SafetyMatchResult.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

// Screens text a user is about to send against the trigger list built into the program, on the
// machine, so it works without a network. The list and the matcher are the shared safety
// library's, which the server screens with too.
class SafetyFilterService
{
public:
    SafetyFilterService() = delete;

    // Loads the list the first time; later calls do nothing. A list that cannot be read is not
    // tried again during the run: every analysis then finds nothing.
    static QCoro::Task<> ensureLoaded();
    static QString normalize(const QString &text);
    static QCoro::Task<SafetyMatchResult> analyze(QString text);
    // The payload of the crisis screen shown when analyze() finds acute danger.
    static QJsonObject localPayload();

    // Forgets the loaded list (for tests).
    static void reset();
};
