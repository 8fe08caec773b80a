#pragma once

#include "learning/QuizContent.h"

#include <QDir>
#include <QList>

class Database;

// quizzes.json of the seed folder: the lessons' quizzes, each under the id its lesson names
// (the format is in server/seed/README.md). readQuizSeed checks the whole file and throws
// SeedError with a Russian message on the first problem; a missing file is no quizzes.
QList<QuizContent> readQuizSeed(const QDir &directory);

// Adds the quizzes the database lacks, by id; a stored quiz, an operator's edits included,
// stays as it is.
void addMissingQuizzes(const QList<QuizContent> &quizzes, const Database &database);
