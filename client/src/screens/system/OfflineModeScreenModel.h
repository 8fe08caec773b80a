#pragma once

#include "app/ScreenModel.h"

#include <QCoroTask>

// The full-screen offline mode: downloaded lessons stay reachable, and a retry leaves once the
// network is back.
class OfflineModeScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    using ScreenModel::ScreenModel;

    // Checks the network as the screen's operation (busy while it runs; ignored meanwhile).
    Q_INVOKABLE void retry();
    QCoro::Task<> runRetry();

    Q_INVOKABLE void openDownloads();
};
