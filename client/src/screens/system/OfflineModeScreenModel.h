#pragma once

#include "app/ScreenModel.h"

#include <QCoroTask>

// The full-screen offline mode: downloaded lessons stay reachable, and a retry leaves once the
// network is back.
class OfflineModeScreenModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)

public:
    using ScreenModel::ScreenModel;

    bool checking() const { return m_checking; }

    // Ignored while a check runs.
    Q_INVOKABLE void retry();
    QCoro::Task<> runRetry();

    Q_INVOKABLE void openDownloads();

Q_SIGNALS:
    void checkingChanged();

private:
    void setChecking(bool checking);

    bool m_checking = false;
};
