#pragma once

#include "platform/base/CString.h"

#include <map>
#include <optional>
#include <set>

class ProfileDatabase;

// The ids of the macros the database holds; none when they could not be read whole.
std::optional<std::set<int>> StoredMacroIds(ProfileDatabase& database);
// The macros the database holds, each id with its name as stored; none when they could not be read whole.
std::optional<std::map<int, CString>> StoredMacroNames(ProfileDatabase& database);
