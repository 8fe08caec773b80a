#pragma once

#include <QCoroTask>
#include <QString>

// Remembers, per account and installation, that the mascot introduction has been shown.
class OnboardingService
{
public:
    OnboardingService() = delete;

    static QCoro::Task<bool> isComplete();
    static QCoro::Task<> markComplete();

    // The settings key of the current user's flag.
    static QString flagKey();
};
