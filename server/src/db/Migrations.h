#pragma once

class Database;

// The schema level this build knows; PRAGMA user_version records the level a file is at.
int latestSchemaVersion();

// Applies every script above the file's level, each in its own transaction together with the
// new level, so a failure leaves the file at the last complete level. Throws DatabaseError,
// also for a file written by a newer build.
void migrate(Database &database);
