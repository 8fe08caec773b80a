#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqml.h>

// One tile of the crisis screen: where it leads, and how it is drawn (the way the screen
// suggests first is emphasised; calling the emergency services is drawn in red).
class CrisisAction
{
    Q_GADGET
    QML_VALUE_TYPE(crisisAction)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(bool emphasised MEMBER emphasised CONSTANT)
    Q_PROPERTY(bool emergency MEMBER emergency CONSTANT)

public:
    enum class Kind { Consultation, MediatorSignup, CallHelpline, CallEmergency, Breathing };

    Kind kind = Kind::CallHelpline;
    QString icon;
    QString title;
    QString subtitle;
    bool emphasised = false;
    bool emergency = false;
};

// Lets QML iterate the tiles like an array.
struct CrisisActionList
{
    Q_GADGET
    QML_FOREIGN(QList<CrisisAction>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(CrisisAction)
};
