#pragma once

#include <QStringList>

// tivola-server setting set --db PATH|ADDRESS --key K --value V
// arguments start after "setting". Returns the exit code.
int runSettingCommand(const QStringList &arguments);
