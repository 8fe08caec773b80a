#pragma once

#include <QString>

class Database;

struct SeedOutcome
{
    int createdAccounts = 0;
};

// Loads the seed folder: accounts.json (demo accounts), app_settings.json (app-status settings),
// courses.json (the learning programme), quizzes.json (the lessons' quizzes), faq.json (the
// chatbot's reference base), the parent cabinet's parent_tips.json, parent_dialogs.json and
// parent_algorithms.json, the forum's pinned forum_topics.json, rewards.json (the points shop)
// and
// legal_documents.json with legal/<slug>.txt (the legal texts), each optional. Only what the
// database lacks is added, so restarts change nothing: a missing account is created with a
// freshly generated password, appended to passwordFile; a setting is written only where none is
// stored; a theme, lesson or quiz only where none with its key (a quiz: its id) is; a legal
// document replaces the stored one only when its version takes effect later. Everything is
// checked before anything is written, and all of it lands in one transaction. Throws SeedError
// or DatabaseError.
SeedOutcome loadSeed(const QString &seedDirectory, const Database &database,
                     const QString &passwordFile);
