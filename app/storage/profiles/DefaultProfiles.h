#pragma once

#include "platform/base/CString.h"

#include <functional>

class ProfileDatabase;

// The four profiles a model's database starts with, and the choice of the current profile on every start.
class DefaultProfiles {
public:
    static constexpr int Count = 4;

    // In an empty database: adds the profiles "<word> 1" to "<word> 4" (each with the fixed default rows),
    // hands each new id to fillDefaults for the model's own defaults, and makes profile 1 active. Then makes
    // the active profile current, activating profile 1 when none is. Returns the current profile (0 when the
    // database cannot be used).
    static int Ensure(
        ProfileDatabase& database, const CString& profileWord, const std::function<void(int profile)>& fillDefaults);
};
