#pragma once

#include "app/theme/VisualTheme.h"
#include "widgets/mascot/MascotMood.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// How a mascot shows its mood: the accent of its circle and the badge pinned to it. The colours
// come from the theme, so QML passes the theme's mascot colours in and rebinds when they change.
class MascotMoodLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static MascotMoodLook *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE static QColor accent(MascotMood::Mood mood, const MascotColours &colours);
    // Empty for the moods that carry no badge.
    Q_INVOKABLE static QString badge(MascotMood::Mood mood);

private:
    using QObject::QObject;
};
