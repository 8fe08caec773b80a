#pragma once

#include <QString>

// Russian suffix stripping after the published description of the Russian stemming algorithm
// (regions RV and R2; perfective gerunds, reflexives, adjectivals, verbs and nouns, then "и",
// derivational "ость", superlatives and a doubled "н"). It takes one lower-case word with "ё"
// already replaced by "е" and gives its stem; "травлю", "травли" and "травля" meet in "травл".
namespace RussianStemmer {

QString stem(const QString &word);

} // namespace RussianStemmer
