#pragma once

#include <QColor>
#include <QMetaType>
#include <QString>
#include <QtQml/qqml.h>

// One part of the program as the help tells it: its icon and tint, its name, what it does.
class HelpTopic
{
    Q_GADGET
    QML_VALUE_TYPE(helpTopic)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QColor tint MEMBER tint CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)

public:
    QString icon;
    QColor tint;
    QString title;
    QString text;
};

// Lets QML iterate a list of topics like an array.
struct HelpTopicList
{
    Q_GADGET
    QML_FOREIGN(QList<HelpTopic>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(HelpTopic)
};
