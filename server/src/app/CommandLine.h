#pragma once

class QCoreApplication;

// "user ...", "setting ..." and "clock ..." are operator commands that run against the database and exit;
// anything else starts the server. Returns the exit code.
int runCommandLine(QCoreApplication &application);
