#pragma once

#include <QStringList>

class QCoreApplication;

// tivola-server [--db PATH|postgresql://USER@HOST:PORT/NAME] [--listen ADDR] [--port N]
//               [--media DIR] [--seed DIR] [--session-ttl-hours H] [--idle-timeout-ms MS]
//               [--max-connections N] [--trusted-proxy ADDR[,ADDR…]] [--public-url URL]
//               [--outbox DIR] [--mail-from ADDR] [--smtp-url URL [--smtp-user USER]
//               [--smtp-password-file FILE]] (see app/MailOptions.h)
// Opens (creating and migrating) the database, loads the seed, listens, prints
// "Listening on http://ADDR:PORT" and runs until stopped. Returns the exit code.
int runServer(QCoreApplication &application, const QStringList &arguments);
