#pragma once

#include <QString>

#include <functional>

namespace tivola {

// Operator commands print their result on stdout and any error in Russian on stderr; the
// process exits with 0 on success and 1 on any failure.
constexpr int kCommandSucceeded = 0;
constexpr int kCommandFailed = 1;

// Prints the message on stderr and returns kCommandFailed.
int commandFailure(const QString &message);

// Runs a command body, turning an escaping error (a database it cannot open or write) into
// a message and kCommandFailed.
int runOperatorCommand(const std::function<int()> &body);

} // namespace tivola
