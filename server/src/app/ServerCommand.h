#pragma once

#include <QStringList>

class QCoreApplication;

// tivola-server [--db PATH] [--listen ADDR] [--port N] [--media DIR] [--seed DIR]
//               [--session-ttl-hours H] [--idle-timeout-ms MS] [--max-connections N]
// Opens (creating and migrating) the database, loads the seed, listens, prints
// "Listening on http://ADDR:PORT" and runs until stopped. Returns the exit code.
int runServer(QCoreApplication &application, const QStringList &arguments);
