#pragma once

// How a stored macro name is shown: the word for "custom" that a name may start with, in any of the
// program's languages, becomes the current language's word, and a trailing word for "copy" likewise.
#include "platform/base/CString.h"

// The language texts of the words for "custom" and "copy" that names are shown with.
constexpr int kMacroCustomWordId = 351;
constexpr int kMacroCopyWordId = 31;

CString MacroDisplayName(const CString& stored, const CString& customWord, const CString& copyWord);
