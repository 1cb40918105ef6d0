#pragma once

// What the user is told of a macro file that was refused, or of what an import left out, in the current language.
#include "app/storage/profiles/MacroFileCheck.h"
#include "app/storage/profiles/MacroImportResult.h"
#include "app/window/TypedNumberText.h"
#include "platform/base/CString.h"

#include <vector>

// The delays a macro holds, as the macro page and an import's refusal say them.
inline constexpr NumberRange MacroDelayRange { ShortestMacroDelay, LongestMacroDelay,
    NumberRange::Words::Milliseconds };

// That nothing was imported, why, the macro the problem lies in, the event to blame and the file's name, a line each.
// entryLimit is the most key and mouse events the mouse takes in one macro.
CString MacroImportProblemText(const MacroImportResult& result, const CString& path, int entryLimit);
// Which imported macros were stored otherwise than the file gave them, as the mouse plays them, a line each with what
// was done to it; empty when none were.
CString MacroMendedText(const MacroImportResult& result);
// The language text, then a line naming each macro with what was done to it; empty when there are none.
CString MendedMacrosText(int leadTextId, const std::vector<MendedMacro>& macros);
