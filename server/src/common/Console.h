#pragma once

#include <QString>

// Both flush at once: scripts and tests read the server's output line by line while it runs.
void printLine(const QString &line);
void printError(const QString &line);

// One line from standard input without its line ending; empty at end of input.
QString readStandardInputLine();
