#include "app/storage/profiles/MacroFileCheck.h"

#include <algorithm>

namespace {

constexpr int LastPlayType = 2;
constexpr int LastDelayType = 2;

bool SettingsInRange(const MacroRow& macro, int mostPlayTimes)
{
    return macro.play_type >= 0 && macro.play_type <= LastPlayType && macro.play_times >= 1
        && macro.play_times <= mostPlayTimes && macro.delay_type >= 0 && macro.delay_type <= LastDelayType
        && macro.delay_time >= 0 && macro.delay_time <= LongestFixedDelay;
}

// The events as they are stored and played: by index, those of one index in the file's order.
std::vector<MacroEventRow*> PlayedOrder(std::vector<MacroEventRow>& events)
{
    std::vector<MacroEventRow*> played;
    for (MacroEventRow& event : events)
        played.push_back(&event);
    std::ranges::stable_sort(
        played, [](const MacroEventRow* a, const MacroEventRow* b) { return a->record_index < b->record_index; });
    return played;
}

MacroFileProblem CheckMacro(const MacroWithEvents& macro, const MacroImportRules& rules)
{
    if (!SettingsInRange(macro.macro, rules.mostPlayTimes))
        return MacroFileProblem::BadValue;
    if (macro.events.size() > static_cast<size_t>(MostMacroEvents))
        return MacroFileProblem::TooManyEvents;
    std::vector<MacroEventRow> events = macro.events;
    const std::vector<MacroEventRow*> judged = PlayedOrder(events);
    switch (rules.judgeEvents(judged)) {
    case MacroEventsVerdict::Playable:
        break;
    case MacroEventsVerdict::UnplayableEvent:
        return MacroFileProblem::UnplayableEvent;
    case MacroEventsVerdict::TooManyEntries:
        return MacroFileProblem::TooManyEntries;
    case MacroEventsVerdict::WaitTooLong:
        return MacroFileProblem::WaitTooLong;
    }
    if (!judged.empty() && rules.unplayedLead(judged) == judged.size())
        return MacroFileProblem::NothingPlayable;
    return MacroFileProblem::None;
}

}

MacroFileProblem CheckMacros(
    const std::vector<MacroWithEvents>& macros, const MacroImportRules& rules, CString& macroName)
{
    for (const MacroWithEvents& macro : macros) {
        const MacroFileProblem problem = CheckMacro(macro, rules);
        if (problem != MacroFileProblem::None) {
            macroName = macro.macro.name;
            return problem;
        }
    }
    return MacroFileProblem::None;
}

bool LeaveOutUnplayedLead(MacroWithEvents& macro, const MacroImportRules& rules)
{
    const std::vector<MacroEventRow*> played = PlayedOrder(macro.events);
    const size_t lead = rules.unplayedLead(played);
    if (lead == 0)
        return false;
    std::vector<bool> leftOut(macro.events.size());
    for (size_t i = 0; i < lead; ++i)
        leftOut[static_cast<size_t>(played[i] - macro.events.data())] = true;
    std::vector<MacroEventRow> kept;
    for (size_t i = 0; i < macro.events.size(); ++i) {
        if (!leftOut[i])
            kept.push_back(macro.events[i]);
    }
    macro.events = std::move(kept);
    return true;
}
