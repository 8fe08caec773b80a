#pragma once

#include <QStringList>

// tivola-server clock shift --db PATH|ADDRESS --hours N
// Moves the learning programme's calendar N hours ahead of the database's clock (0 puts it back),
// for every instance on that database: a demo reaches the next theme's day without waiting.
// arguments start after "clock". Returns the exit code.
int runClockCommand(const QStringList &arguments);
