#pragma once

#include <QString>

#include <functional>

// Operator commands print their result on stdout and any error in Russian on stderr; the
// process exits with 0 on success and 1 on any failure.
constexpr int commandSucceeded = 0;
constexpr int commandFailed = 1;

// Prints the message on stderr and returns commandFailed.
int commandFailure(const QString &message);

// Runs a command body, turning an escaping error (a database it cannot open or write) into
// a message and commandFailed.
int runOperatorCommand(const std::function<int()> &body);
