#pragma once

// The current language and the texts of the user interface, read from
// "<program folder>language/<language id>.lan" (section "LAN", decimal ids as keys).
#include "platform/base/CString.h"

#include <atomic>
#include <map>

// The language id naming the language file; written on the UI thread, read on the worker thread too.
extern std::atomic<int> CurrentLcid;
// The language ids the configuration file offers (each maps to 1).
extern std::map<int, int> SupportedLanguages;

// The text of the id, at most 259 characters; "" when the file, section or key is missing. Each section of a
// language file is read once, on its first lookup, and kept; another language id reads its own file.
CString GetLanguageString(const CString& section, int id);
// The text of the id in section "LAN", where every program text lives.
inline CString LanguageText(int id) { return GetLanguageString(L"LAN", id); }
// The text with %1 and %2 replaced by first and second in one pass, so that a path holding either stays as it is.
CString FillPlaces(const CString& text, const CString& first, const CString& second);
// The text of the id in section "LAN", or the English words when the current language file lacks it, filled as
// FillPlaces does.
CString FilledLanguageText(int id, const wchar_t* english, const CString& first, const CString& second);
// Why the current language file gives no texts, naming the file; empty when it gives some.
CString LanguageFileProblem();
// Settles CurrentLcid at start-up from the "LCID" option, the user's interface language and
// SupportedLanguages, storing the id when it was not taken unchanged from the option.
void InitLanguageId();
// The same language for a start that does not run, which stores nothing.
void UseStoredLanguageId();
