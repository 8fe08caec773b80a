#pragma once

#include "common/CommandOptions.h"
#include "mail/MailSettings.h"

#include <optional>

// The server's mail options: --outbox DIR (default: outbox/ in the state folder), --mail-from
// ADDR, and for a relay --smtp-url smtps://HOST:465 with --smtp-user USER. The relay's password
// is read from the environment variable TIVOLA_SMTP_PASSWORD or from the file --smtp-password-file
// names, never from the command line, which every user of the machine can read.
// nullopt with a Russian *error when an option is unusable.
std::optional<MailSettings> readMailOptions(const CommandOptions &options,
                                            const QString &stateDirectory, QString *error);

// The options readMailOptions() knows, for CommandOptions::parse.
QList<KnownOption> mailOptionNames();
