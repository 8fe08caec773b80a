/*
 * Pure functions of their arguments behind the support chain, with no state of their own.
 */
#include "support/SupportRules.h"

namespace SupportRules {

QString tierName(Tier tier)
{
    switch (tier) {
    case Tier::Faq:
        return QStringLiteral("faq");
    case Tier::Ai:
        return QStringLiteral("ai");
    case Tier::None:
        return QStringLiteral("none");
    }
    // Reached only for a value outside the enum, which gets an empty name.
    return {};
}

int unhelpfulMarksToUnlock(bool assistantOn)
{
    // Mentor unlock at the third mark with the assistant on, otherwise at the second.
    return assistantOn ? 3 : 2;
}

bool assistantFirst(int unhelpfulMarks, bool assistantOn)
{
    // With the assistant off this stays false however many marks there are.
    return assistantOn && unhelpfulMarks >= 1;
}

QString feedbackHint(bool helpful, int unhelpfulMarks, bool mentorUnlocked, bool assistantOn)
{
    // The checks run in order: helpful, then mentor unlocked, then assistant off, then the mark
    // count. An unlocked mentor therefore wins over the assistant hints.
    if (helpful)
        return QStringLiteral("Спасибо! Если появятся новые вопросы — чат всегда открыт.");
    if (mentorUnlocked)
        return QStringLiteral("Можно написать наставнику: специалист ответит в течение 24 часов.");
    if (!assistantOn)
        return QStringLiteral("ИИ-помощник сейчас не подключён. Можно спросить другими словами — "
                              "если и это не поможет, подключим наставника.");
    if (unhelpfulMarks == 1)
        return QStringLiteral("На следующий вопрос ответит ИИ-помощник — его можно задать "
                              "подробнее.");
    return QStringLiteral("ИИ-помощник попробует ещё раз — можно уточнить вопрос. Если и это не "
                          "поможет, подключим наставника.");
}

} // namespace SupportRules
