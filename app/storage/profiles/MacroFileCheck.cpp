/*
 * Decides whether macros read from a file can be stored, and changes them into the form they are
 * stored in. The caller first runs TakeZeroDelaysAsShortest, then CheckMacros over all macros, and
 * MendImportedMacro only once the check has passed. The check works on copies and leaves the
 * macros as they are, while the other two change them in place. What the mouse can play is decided
 * by the functions in MacroImportRules; names, settings and the number of delays are checked here.
 */
#include "app/storage/profiles/MacroFileCheck.h"

#include "app/storage/profiles/NameRule.h"

#include <algorithm>

namespace {

constexpr int LastPlayType = 2;
constexpr int FixedDelayType = 2;
constexpr int LastDelayType = FixedDelayType;

bool SettingsInRange(const MacroRow& macro, int mostPlayTimes)
{
    return macro.play_type >= 0 && macro.play_type <= LastPlayType && macro.play_times >= 1
        && macro.play_times <= mostPlayTimes && macro.delay_type >= 0 && macro.delay_type <= LastDelayType
        && macro.delay_time >= 0 && macro.delay_time <= LongestMacroDelay;
}

// The events as they are stored and played: by index, those of one index in the file's order.
std::vector<MacroEventRow*> PlayedOrder(std::vector<MacroEventRow>& events)
{
    // The pointers refer into the caller's vector, which must not grow or be replaced while they
    // are in use.
    std::vector<MacroEventRow*> played;
    for (MacroEventRow& event : events)
        played.push_back(&event);
    // The sort must be stable to keep the file's order within one index: indexes 2, 1, 1 become
    // the second, third and first event.
    std::ranges::stable_sort(
        played, [](const MacroEventRow* a, const MacroEventRow* b) { return a->record_index < b->record_index; });
    return played;
}

MacroFileProblem ProblemOf(MacroEventsVerdict verdict)
{
    switch (verdict) {
    case MacroEventsVerdict::Playable:
        break;
    case MacroEventsVerdict::UnplayableEvent:
        return MacroFileProblem::UnplayableEvent;
    case MacroEventsVerdict::UnplayableKey:
        return MacroFileProblem::UnplayableKey;
    case MacroEventsVerdict::DelayOutOfRange:
        return MacroFileProblem::DelayOutOfRange;
    case MacroEventsVerdict::TooManyEntries:
        return MacroFileProblem::TooManyEntries;
    case MacroEventsVerdict::WaitTooLong:
        return MacroFileProblem::WaitTooLong;
    }
    return MacroFileProblem::None;
}

std::vector<MacroEventRow> Copies(const std::vector<MacroEventRow*>& events)
{
    std::vector<MacroEventRow> copies;
    for (const MacroEventRow* event : events)
        copies.push_back(*event);
    return copies;
}

MacroFileProblem CheckMacro(
    const MacroWithEvents& macro, const MacroImportRules& rules, std::optional<RefusedMacroEvent>& blamed)
{
    if (!IsAllowedMacroName(macro.macro.name))
        return MacroFileProblem::BadName;
    if (!SettingsInRange(macro.macro, rules.mostPlayTimes))
        return MacroFileProblem::BadValue;
    if (std::ranges::count_if(macro.events, rules.isDelay) > MostMacroDelays)
        return MacroFileProblem::TooManyDelays;
    // PlayedOrder needs events it may point to as mutable, and the macro is const, so a copy is
    // judged.
    std::vector<MacroEventRow> events = macro.events;
    const std::vector<MacroEventRow*> judged = PlayedOrder(events);
    const MacroEventsJudgement judgement = rules.judgeEvents(judged);
    // The judge counts places from 0 in played order and the report counts from 1, so place 0 is
    // told as event 1. A place past the end is ignored.
    if (judgement.event && *judgement.event < judged.size())
        blamed = RefusedMacroEvent { static_cast<int>(*judgement.event) + 1, *judged[*judgement.event] };
    if (const MacroFileProblem problem = ProblemOf(judgement.verdict); problem != MacroFileProblem::None)
        return problem;
    // Clears an event the judge may have named even though it found the macro playable.
    blamed.reset();
    std::vector<MacroEventRow> played = Copies(judged);
    // The mend is tried on a copy to see what would be left. A macro that had events and loses all
    // of them is refused; one that came without events passes.
    if (!played.empty() && rules.mend(played).Any() && played.empty())
        return MacroFileProblem::NothingPlayable;
    return MacroFileProblem::None;
}

}

bool TakeZeroDelaysAsShortest(MacroWithEvents& macro, const MacroImportRules& rules)
{
    bool taken = false;
    for (MacroEventRow& event : macro.events) {
        if (rules.isDelay(event) && event.value == 0) {
            event.value = ShortestMacroDelay;
            taken = true;
        }
    }
    // A delay_time of 0 is raised to 1 only for the fixed delay type; with the other types it
    // stays 0.
    if (macro.macro.delay_type == FixedDelayType && macro.macro.delay_time == 0) {
        macro.macro.delay_time = ShortestMacroDelay;
        taken = true;
    }
    return taken;
}

MacroFileProblem CheckMacros(const std::vector<MacroWithEvents>& macros, const MacroImportRules& rules,
    CString& macroName, std::optional<RefusedMacroEvent>& event)
{
    for (const MacroWithEvents& macro : macros) {
        const MacroFileProblem problem = CheckMacro(macro, rules, event);
        if (problem != MacroFileProblem::None) {
            // Stops at the first macro with a problem. Each macro that passes has cleared event,
            // so no earlier macro's event is reported.
            macroName = macro.macro.name;
            return problem;
        }
    }
    return MacroFileProblem::None;
}

MacroMends MendImportedMacro(MacroWithEvents& macro, const MacroImportRules& rules)
{
    std::vector<MacroEventRow> played = Copies(PlayedOrder(macro.events));
    const MacroMends mended = rules.mend(played);
    // Without a mend the events stay in the file's order and keep their indexes. The move is
    // possible because played holds copies, not pointers into macro.events.
    if (mended.Any())
        macro.events = std::move(played);
    // Comes after the mend, so that the texts describe the events as they will be stored.
    if (rules.describe) {
        for (MacroEventRow& event : macro.events)
            event.desc = rules.describe(event);
    }
    return mended;
}
