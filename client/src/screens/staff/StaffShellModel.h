#pragma once

#include "app/ScreenModel.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The home of a social worker or an administrator: who is signed in, and the way out.
class StaffShellModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)

public:
    explicit StaffShellModel(QObject *parent = nullptr);

    QString heading() const { return m_heading; }
    QString displayName() const { return m_displayName; }

    Q_INVOKABLE void signOut();
    QCoro::Task<> runSignOut();

private:
    QString m_heading;
    QString m_displayName;
};
