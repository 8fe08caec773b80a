/*
 * Keeps the trigger list in a function-local static optional: ensureLoaded() fills it from
 * TriggerList::shipped() only while empty, analyze() loads it before matching, and reset() empties
 * it so the next call loads again.
 */
#include "services/SafetyFilterService.h"

#include "safetyfilter/SafetyMatcher.h"
#include "safetyfilter/SafetyPayload.h"
#include "safetyfilter/SafetyText.h"
#include "safetyfilter/TriggerList.h"

#include <optional>

namespace {

std::optional<TriggerList> &loadedList()
{
    static std::optional<TriggerList> list;
    return list;
}

} // namespace

QCoro::Task<> SafetyFilterService::ensureLoaded()
{
    if (!loadedList())
        loadedList() = TriggerList::shipped();
    co_return;
}

QString SafetyFilterService::normalize(const QString &text)
{
    return SafetyText::normalize(text);
}

QCoro::Task<SafetyMatchResult> SafetyFilterService::analyze(QString text)
{
    co_await ensureLoaded();
    // Dereferencing is valid only because ensureLoaded() has just filled the list.
    co_return SafetyMatcher::analyze(*loadedList(), text);
}

QJsonObject SafetyFilterService::localPayload()
{
    return SafetyPayload::local();
}

void SafetyFilterService::reset()
{
    loadedList().reset();
}
