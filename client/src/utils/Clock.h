#pragma once

#include <QDateTime>

#include <functional>

// The program's notion of "now". Caches and relative dates read it here so that a test can
// move time forward instead of waiting.
class Clock
{
public:
    Clock() = delete;

    static QDateTime now();

    // Replaces the time source; an empty function restores the system clock.
    static void setSource(std::function<QDateTime()> source);
};
