#pragma once

#include <QString>

#include <optional>

// Who an entry of the reference base is written for.
enum class FaqAudience { All, Teen, Parent };

QString faqAudienceName(FaqAudience audience); // "all", "teen", "parent"
std::optional<FaqAudience> faqAudienceFromName(const QString &name);

// One question of the reference base with its answer.
struct FaqEntry
{
    QString key; // stable name in the seed file
    FaqAudience audience = FaqAudience::All;
    QString question;
    QString keywords; // further words people use for the subject, space-separated
    QString answer;
};
