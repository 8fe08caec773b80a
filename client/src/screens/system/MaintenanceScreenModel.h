#pragma once

#include "app/ScreenModel.h"

// The maintenance gate: the only way on is to ask the server again.
class MaintenanceScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    using ScreenModel::ScreenModel;

    // Forgets the cached status and runs the splash's routing again.
    Q_INVOKABLE void checkAgain();
};
