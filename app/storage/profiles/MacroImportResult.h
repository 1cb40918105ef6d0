#pragma once

// What a macro import did: the macros it added, or why it refused the file, which then changed nothing.
#include "app/config/XmlFileStatus.h"
#include "app/storage/database/MacroMends.h"
#include "app/storage/database/ProfileRows.h"
#include "platform/base/CString.h"

#include <optional>
#include <vector>

enum class MacroFileProblem {
    None,
    // The file could not be loaded or has no "macro" root: the status says which.
    Unloadable,
    // Laid out as neither macro file.
    NotAMacroFile,
    // A file of all macros given to the one-macro import.
    AllMacrosFile,
    // A one-macro file given to the all-macros import.
    OneMacroFile,
    NoMacros,
    // A number that is not decimal, or a play or delay setting out of range.
    BadValue,
    // A macro name that a rename would not give: empty, too long, blanks only, or with a control character.
    BadName,
    // An event of a kind or value the mouse cannot play.
    UnplayableEvent,
    // A key the mouse cannot play in a macro.
    UnplayableKey,
    // A delay outside what the mouse waits after an event.
    DelayOutOfRange,
    // More key and mouse events than the macro command carries.
    TooManyEntries,
    // Delays between two events that add up to more than the mouse waits there.
    WaitTooLong,
    // Events of which the mouse plays none: delays only.
    NothingPlayable,
    // More delays than a macro holds.
    TooManyDelays,
    NotStored,
};

struct ImportedMacro {
    int id = 0;
    CString name;
    // What was stored otherwise than the file gave it, as the mouse plays it.
    MacroMends mends;
};

// The event a refusal lies in: its place among its macro's events in their played order, from 1, and the event.
struct RefusedMacroEvent {
    int number = 0;
    MacroEventRow event;
};

struct MacroImportResult {
    XmlFileStatus status;
    MacroFileProblem problem = MacroFileProblem::None;
    // The macro the problem was found in, and the event, where one is to blame.
    CString macroName;
    std::optional<RefusedMacroEvent> event;
    // In the file's order.
    std::vector<ImportedMacro> imported;

    bool Ok() const { return problem == MacroFileProblem::None; }
};
