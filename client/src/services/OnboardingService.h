#pragma once

#include <QString>

// Remembers, per account and installation, that the mascot introduction has been shown.
class OnboardingService
{
public:
    OnboardingService() = delete;

    static bool isComplete();
    static void markComplete();

    // The settings key of the current user's flag.
    static QString flagKey();
};
