#pragma once

// What a test reads of the profile database as a value: a read that does not answer fails the test, and gives
// what a database without the row would.
#include "app/storage/database/ProfileDatabase.h"

#include <gtest/gtest.h>

#include <vector>

namespace databasetest {

inline std::vector<ProfileRow> Profiles(ProfileDatabase& database)
{
    std::vector<ProfileRow*> rows;
    EXPECT_TRUE(database.ListProfiles(rows).Found()) << "the profiles were read";
    std::vector<ProfileRow> profiles;
    for (const ProfileRow* row : rows)
        profiles.push_back(*row);
    FreeRows(rows);
    return profiles;
}

inline std::vector<int> PendingTasks(ProfileDatabase& database)
{
    std::vector<int> tasks;
    EXPECT_TRUE(database.PendingTasks(tasks).Found()) << "the marks were read";
    return tasks;
}

inline int PendingChanges(ProfileDatabase& database, int task)
{
    int changes = 0;
    EXPECT_FALSE(database.PendingChanges(task, changes).Failed()) << "the count was read";
    return changes;
}

// 0 when no profile is active.
inline int ActiveProfile(ProfileDatabase& database)
{
    int profile = 0;
    EXPECT_FALSE(database.GetActiveProfile(profile).Failed()) << "the active profile was read";
    return profile;
}

// 0 for a profile without light rows.
inline int ActiveLightMode(ProfileDatabase& database, int profile)
{
    int mode = 0;
    EXPECT_FALSE(database.GetActiveLightMode(profile, mode).Failed()) << "the active light mode was read";
    return mode;
}

inline std::vector<MendedMacro> UntoldMacroMends(ProfileDatabase& database)
{
    std::vector<MendedMacro> macros;
    EXPECT_TRUE(database.UntoldMacroMends(macros).Found()) << "the untold mends were read";
    return macros;
}

inline int DataVersion(ProfileDatabase& database)
{
    int version = 0;
    EXPECT_TRUE(database.DataVersion(version).Found()) << "the data version was read";
    return version;
}

}
