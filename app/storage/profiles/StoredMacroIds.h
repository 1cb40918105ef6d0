#pragma once

#include <optional>
#include <set>

class ProfileDatabase;

// The ids of the macros the database holds; none when they could not be read whole.
std::optional<std::set<int>> StoredMacroIds(ProfileDatabase& database);
