#pragma once

// What a macro import did: the macros it added, or why it refused the file, which then changed nothing.
#include "app/config/XmlFileStatus.h"
#include "platform/base/CString.h"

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
    // An event of a kind or value the mouse cannot play.
    UnplayableEvent,
    // More key and mouse events than the macro command carries.
    TooManyEntries,
    // Delays between two events that add up to more than the mouse waits there.
    WaitTooLong,
    // Events of which the mouse plays none: delays only.
    NothingPlayable,
    // More events than a macro holds.
    TooManyEvents,
    NotStored,
};

struct ImportedMacro {
    int id = 0;
    CString name;
    // The delays it began with in the file were left out: the mouse never plays them.
    bool leadLeftOut = false;
};

struct MacroImportResult {
    XmlFileStatus status;
    MacroFileProblem problem = MacroFileProblem::None;
    // The macro the problem was found in.
    CString macroName;
    // In the file's order.
    std::vector<ImportedMacro> imported;

    bool Ok() const { return problem == MacroFileProblem::None; }
};
