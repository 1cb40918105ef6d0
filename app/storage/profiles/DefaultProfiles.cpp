#include "app/storage/profiles/DefaultProfiles.h"

#include "app/storage/database/ProfileDatabase.h"

int DefaultProfiles::Ensure(
    ProfileDatabase& database, const CString& profileWord, const std::function<void(int profile)>& fillDefaults)
{
    std::vector<ProfileRow*> profiles;
    if (database.ListProfiles(profiles) == 0) {
        for (int number = 1; number <= Count; ++number) {
            ProfileRow row;
            row.name.Format(L"%s %d", profileWord.GetString(), number);
            database.AddProfile(row);
            // The n-th insert into an empty table gets id n.
            if (fillDefaults)
                fillDefaults(number);
        }
        database.SetActiveProfile(1);
    }
    FreeRows(profiles);

    int current = database.GetActiveProfile();
    if (current < 1) {
        database.SetActiveProfile(1);
        current = database.GetActiveProfile();
    }
    return current;
}
