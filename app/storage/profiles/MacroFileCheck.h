#pragma once

// The check of imported macros before anything is stored: their play and delay settings in the ranges the
// macro page offers, no more events than a macro holds, and events the mouse can play; then the delays a macro
// begins with, which the mouse never plays, are left out.
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/MacroImportResult.h"

#include <functional>
#include <span>
#include <vector>

// The most events (delays included) a macro holds: the event list takes no more.
inline constexpr int MostMacroEvents = 200;
// The longest fixed delay the macro page accepts.
inline constexpr int LongestFixedDelay = 10000;

// The largest play count a macro is stored with: the key table carries the count in one byte.
inline constexpr int MostMacroPlayTimes = 255;

// How the mouse takes a macro's events; the device protocol judges.
enum class MacroEventsVerdict { Playable, UnplayableEvent, TooManyEntries, WaitTooLong };
using MacroEventsCheck = std::function<MacroEventsVerdict(std::span<MacroEventRow* const> events)>;
// How many of the events, in their played order, come before anything the mouse plays.
using MacroLeadCount = std::function<size_t(std::span<MacroEventRow* const> events)>;

// What the mouse the macros are imported for takes.
struct MacroImportRules {
    int mostPlayTimes = 0;
    MacroEventsCheck judgeEvents;
    MacroLeadCount unplayedLead;
};

// The first problem among the macros, with the name of the macro it lies in; None when all can be stored.
// Events are judged in the order of their indexes, which is the order they are stored and played in.
MacroFileProblem CheckMacros(
    const std::vector<MacroWithEvents>& macros, const MacroImportRules& rules, CString& macroName);
// Leaves out the events a checked macro begins with that the mouse never plays; false when there were none.
bool LeaveOutUnplayedLead(MacroWithEvents& macro, const MacroImportRules& rules);
