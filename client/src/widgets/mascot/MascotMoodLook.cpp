/*
 * Maps a mood to an accent colour, taken from the colours QML passes in, and to a badge string.
 * Both functions are static, and QML reaches them through one shared singleton.
 */
#include "widgets/mascot/MascotMoodLook.h"

#include <QQmlEngine>

MascotMoodLook *MascotMoodLook::create(QQmlEngine *, QJSEngine *)
{
    // Stateless: one object serves every engine and lives as long as the program.
    static MascotMoodLook *look = new MascotMoodLook();
    // C++ ownership keeps any engine from deleting the shared object.
    QQmlEngine::setObjectOwnership(look, QQmlEngine::CppOwnership);
    return look;
}

QColor MascotMoodLook::accent(MascotMood::Mood mood, const MascotColours &colours)
{
    // Neutral, and any value outside the enum, fall through to the neutral colour.
    switch (mood) {
    case MascotMood::Greeting:
        return colours.greeting;
    case MascotMood::Joy:
        return colours.joy;
    case MascotMood::Applause:
        return colours.applause;
    case MascotMood::Support:
        return colours.support;
    case MascotMood::Neutral:
        break;
    }
    return colours.neutral;
}

QString MascotMoodLook::badge(MascotMood::Mood mood)
{
    // Greeting, Neutral and any unlisted value get the empty string.
    switch (mood) {
    case MascotMood::Joy:
        return QStringLiteral("✨");
    case MascotMood::Applause:
        return QStringLiteral("👏");
    case MascotMood::Support:
        return QStringLiteral("💙");
    case MascotMood::Greeting:
    case MascotMood::Neutral:
        break;
    }
    return {};
}
