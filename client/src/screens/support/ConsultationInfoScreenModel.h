#pragma once

#include "app/ScreenModel.h"

#include <QString>
#include <QStringList>

// Where to book a psychologist or a mediator: the programme's phone, branches and portal, and
// the mediators' sign-up page. All of it is fixed when the program is built, so the screen is
// complete without a network.
class ConsultationInfoScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phone READ phone CONSTANT)
    Q_PROPERTY(QStringList branches READ branches CONSTANT)
    Q_PROPERTY(QString portalLabel READ portalLabel CONSTANT)
    Q_PROPERTY(QString mediatorLabel READ mediatorLabel CONSTANT)

public:
    using ScreenModel::ScreenModel;

    // The phone number as it is written, kept on one line.
    QString phone() const;
    QStringList branches() const;
    QString portalLabel() const;
    // The sign-up page's host name.
    QString mediatorLabel() const;

    Q_INVOKABLE void callConsultation();
    Q_INVOKABLE void openPortal();
    Q_INVOKABLE void openMediatorSignup();
};
