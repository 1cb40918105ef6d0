#pragma once

// The profile a test's database makes current: 0 when the database could not be read.
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/DefaultProfiles.h"

namespace profiletest {

inline int CurrentProfile(ProfileDatabase& database)
{
    int profile = 0;
    static_cast<void>(DefaultProfiles::Current(database, profile));
    return profile;
}

}
