#pragma once

#include <QStringList>

namespace tivola {

// tivola-server setting set --db PATH --key K --value V
// arguments start after "setting". Returns the exit code.
int runSettingCommand(const QStringList &arguments);

} // namespace tivola
