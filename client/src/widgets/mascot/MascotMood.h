#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The mood a mascot's message is said in; MascotMoodLook turns it into an accent and a badge.
namespace MascotMood {
Q_NAMESPACE
QML_ELEMENT

enum Mood {
    Greeting,
    Neutral,
    Joy,
    Applause,
    Support,
};
Q_ENUM_NS(Mood)

} // namespace MascotMood
