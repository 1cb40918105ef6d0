#pragma once

// The user's locale and interface language as Windows language ids, taken from the POSIX
// locale variables.
#include "platform/base/WinTypes.h"

#include <string_view>

using LCID = DWORD;
using LANGID = WORD;

// From LC_ALL, else LANG.
LCID GetUserDefaultLCID();
// From LC_ALL, else LC_MESSAGES, else LANG.
LANGID GetUserDefaultUILanguage();

namespace platform {
// The language id of a POSIX locale name such as "de_AT.UTF-8" or "sr_RS@latin": the exact
// language and territory when known, else the language's default, else English (United States).
LANGID LanguageIdFromLocale(std::string_view locale);
}
