/*
 * Applies the macro name rule with the word lists that KnownMacroNameWords keeps.
 */
#include "app/window/MacroDisplayName.h"

#include "app/window/MacroNames.h"

CString MacroDisplayName(const CString& stored, const CString& customWord, const CString& copyWord)
{
    return LocalizeMacroName(stored, customWord, copyWord, KnownMacroNameWords());
}
