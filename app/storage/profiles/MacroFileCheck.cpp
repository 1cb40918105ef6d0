#include "app/storage/profiles/MacroFileCheck.h"

namespace {

constexpr int LastPlayType = 2;
constexpr int LastDelayType = 2;

bool SettingsInRange(const MacroRow& macro, int mostPlayTimes)
{
    return macro.play_type >= 0 && macro.play_type <= LastPlayType && macro.play_times >= 1
        && macro.play_times <= mostPlayTimes && macro.delay_type >= 0 && macro.delay_type <= LastDelayType
        && macro.delay_time >= 0 && macro.delay_time <= LongestFixedDelay;
}

MacroFileProblem CheckMacro(const MacroWithEvents& macro, const MacroImportRules& rules)
{
    if (!SettingsInRange(macro.macro, rules.mostPlayTimes))
        return MacroFileProblem::BadValue;
    if (macro.events.size() > static_cast<size_t>(MostMacroEvents))
        return MacroFileProblem::TooManyEvents;
    std::vector<MacroEventRow> events = macro.events;
    std::vector<MacroEventRow*> judged;
    for (MacroEventRow& event : events)
        judged.push_back(&event);
    switch (rules.judgeEvents(judged)) {
    case MacroEventsVerdict::Playable:
        return MacroFileProblem::None;
    case MacroEventsVerdict::UnplayableEvent:
        return MacroFileProblem::UnplayableEvent;
    case MacroEventsVerdict::TooManyEntries:
        return MacroFileProblem::TooManyEntries;
    case MacroEventsVerdict::WaitTooLong:
        return MacroFileProblem::WaitTooLong;
    case MacroEventsVerdict::LeadingDelay:
        return MacroFileProblem::LeadingDelay;
    }
    return MacroFileProblem::UnplayableEvent;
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
