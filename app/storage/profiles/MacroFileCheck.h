#pragma once

// The check of imported macros before anything is stored: names a rename gives, their play and delay settings in the
// ranges the macro page offers, no more delays than a macro holds, and events the mouse can play; then each is mended
// into what the mouse plays of it.
#include "app/storage/database/MacroMends.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/MacroImportResult.h"

#include <functional>
#include <optional>
#include <span>
#include <vector>

// The most events and delays the event list takes a macro to: the page adds none beyond.
inline constexpr int MostMacroEvents = 200;
// The most delays a macro holds, as many as the event list takes. Its key and button events are counted as the mouse
// plays them, against the mouse's own limit (judgeEvents): a mend, which gives a macro only what the mouse plays of it
// anyway, never takes it past either.
inline constexpr int MostMacroDelays = MostMacroEvents;
// The longest delay a macro holds, typed on the macro page, recorded or imported, fixed or between two events: the
// most the mouse waits after one event.
inline constexpr int LongestMacroDelay = 65535;
// The shortest delay a macro holds, the least the mouse waits between two events: a file's delay of 0 ms is taken as
// this one (TakeZeroDelaysAsShortest).
inline constexpr int ShortestMacroDelay = 1;

// The largest play count a macro is stored with: the key table carries the count in one byte.
inline constexpr int MostMacroPlayTimes = 255;

// How the mouse takes a macro's events; the device protocol judges.
enum class MacroEventsVerdict {
    Playable,
    UnplayableEvent,
    UnplayableKey,
    DelayOutOfRange,
    TooManyEntries,
    WaitTooLong
};
struct MacroEventsJudgement {
    MacroEventsVerdict verdict = MacroEventsVerdict::Playable;
    // The place of the event to blame among those judged, when one is.
    std::optional<size_t> event;
};
using MacroEventsCheck = std::function<MacroEventsJudgement(std::span<MacroEventRow* const> events)>;
// Whether an event is a delay, which the mouse waits rather than plays.
using MacroEventIsDelay = std::function<bool(const MacroEventRow& event)>;
// Turns events, in their played order, into what the mouse plays of them; says what it did, nothing when they needed
// nothing.
using MacroEventsMend = std::function<MacroMends(std::vector<MacroEventRow>& events)>;
// The text an event is stored with.
using MacroEventDescription = std::function<CString(const MacroEventRow& event)>;

// What the mouse the macros are imported for takes.
struct MacroImportRules {
    int mostPlayTimes = 0;
    MacroEventsCheck judgeEvents;
    MacroEventIsDelay isDelay;
    MacroEventsMend mend;
    // Unset, events keep the file's texts.
    MacroEventDescription describe;
};

// Takes each delay of 0 ms of the macro's, between events or its fixed delay, as ShortestMacroDelay, which the mouse
// waits for it; true when there was one.
bool TakeZeroDelaysAsShortest(MacroWithEvents& macro, const MacroImportRules& rules);
// The first problem among the macros, with the name of the macro it lies in and the event to blame; None when all
// can be stored. Events are judged in the order of their indexes, which is the order they are stored and played in.
MacroFileProblem CheckMacros(const std::vector<MacroWithEvents>& macros, const MacroImportRules& rules,
    CString& macroName, std::optional<RefusedMacroEvent>& event);
// Gives a checked macro's events, in their played order, as the mouse plays them, each with its text when the rules
// describe events; what was done, nothing when the mouse plays them as the file gives them.
MacroMends MendImportedMacro(MacroWithEvents& macro, const MacroImportRules& rules);
