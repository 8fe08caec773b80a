#pragma once

#include <QString>

class Database;

struct SeedOutcome
{
    int createdAccounts = 0;
};

// Loads the seed folder: accounts.json (demo accounts) and app_settings.json (app-status
// settings), each optional. Only what the database lacks is added, so restarts change nothing:
// a missing account is created with a freshly generated password, appended to passwordFile;
// a setting is written only where none is stored. Everything is checked before anything is
// written, and all of it lands in one transaction. Throws SeedError or DatabaseError.
SeedOutcome loadSeed(const QString &seedDirectory, const Database &database,
                     const QString &passwordFile);
