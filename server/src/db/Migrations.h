#pragma once

class Database;

// The schema level this build knows; SqlDialect keeps the level a database is at.
int latestSchemaVersion();

// Applies every script above the database's level, each in its own transaction together with
// the new level, so a failure leaves it at the last complete level; instances starting side by
// side take turns. Throws DatabaseError, also for a database written by a newer build.
void migrate(Database &database);
