#pragma once

#include <QStringList>

// tivola-server user add --db PATH|ADDRESS --email E --role R --display-name N [--super-admin]
//   (the password is the first line of standard input; prints the new id)
// tivola-server user revoke-sessions --db PATH|ADDRESS --email E
//   (prints how many sessions were revoked)
// arguments start after "user". Returns the exit code.
int runUserCommand(const QStringList &arguments);
