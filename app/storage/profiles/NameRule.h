#pragma once

// The names a macro or a profile may have: those its rename takes, as many characters as its rename editor takes. A
// name read from a macro file, or a profile's from its file's name, is held to the same rule, so that every list,
// label and choice that shows a macro or a profile shows its name.
#include "platform/base/CString.h"

// As many characters as the macro list's rename editor takes.
inline constexpr int LongestMacroName = 30;

// One to longest characters, not all of them blanks, none a control character, a line or paragraph separator, or the
// replacement character that stands for bytes that were no text.
bool IsAllowedName(const CString& name, int longest);
inline bool IsAllowedMacroName(const CString& name) { return IsAllowedName(name, LongestMacroName); }
