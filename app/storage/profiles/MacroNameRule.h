#pragma once

// The names a macro may have: those its rename on the macro page takes. A name read from a macro file or a profile
// file is held to the same rule, so that every list, label and choice that shows a macro shows its name.
#include "platform/base/CString.h"

// As many characters as the macro list's rename editor takes.
inline constexpr int LongestMacroName = 30;

// One to LongestMacroName characters, not all of them blanks, none a control character, a line or paragraph
// separator, or the replacement character that stands for bytes that were no text.
bool IsAllowedMacroName(const CString& name);
