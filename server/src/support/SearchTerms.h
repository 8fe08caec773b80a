#pragma once

#include <QString>
#include <QStringList>

// The words of a text as the reference base compares them: lower case, "ё" as "е", split at
// everything that is not a letter or digit, common function words dropped ("как", "что", "мне"),
// and each Russian word cut to its stem, so "травят", "травля" and "травлю" are one term.
namespace SearchTerms {

QStringList of(const QString &text);

} // namespace SearchTerms
