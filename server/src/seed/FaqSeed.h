#pragma once

#include "support/FaqEntry.h"

#include <QDir>
#include <QList>

// faq.json of the seed folder: the chatbot's reference base (the format is in
// server/seed/README.md). readFaqSeed checks the whole file and throws SeedError with a Russian
// message on the first problem; a missing file is an empty base.
QList<FaqEntry> readFaqSeed(const QDir &directory);
