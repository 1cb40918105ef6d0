/*
 * Brings a profile database to a complete state as it is opened, and picks a current profile when
 * none is active. OpenDatabase hands Reopen a callback that runs Complete first, then the key,
 * macro and text updates, and stops at the first one that returns false. Complete works from the
 * set of stored profile ids, which it extends as it inserts the missing profiles. Current repeats
 * only the last step of Complete, for callers that need the active profile later.
 */
#include "app/storage/profiles/DefaultProfiles.h"

#include "app/config/ModelDefinition.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/ModelDefaultsWriter.h"
#include "app/storage/profiles/StoredKeyNumbers.h"

#include <optional>
#include <set>
#include <vector>

namespace {

std::optional<std::set<int>> ProfileIds(ProfileDatabase& database)
{
    std::vector<ProfileRow*> rows;
    const StoreRead read = database.ListProfiles(rows);
    std::set<int> ids;
    for (const ProfileRow* row : rows)
        ids.insert(row->profile);
    FreeRows(rows);
    // A failed read must not look like an empty table, or Complete would try to insert profiles
    // that already exist.
    if (!read.Found())
        return std::nullopt;
    return ids;
}

}

bool DefaultProfiles::OpenDatabase(ProfileDatabase& database, const CString& dataFolder, const CString& deviceAttribute,
    int deviceType, const CString& profileWord, const ModelDefaults& defaults, int keysTask,
    const StoredMacroEvents::Mend& mend, const StoredKeyTexts::CombinationText& combinationText)
{
    return database.Reopen(dataFolder, deviceAttribute, deviceType, [&] {
        return Complete(database, profileWord, defaults)
            && StoredKeyNumbers::Update(database, deviceAttribute, keysTask)
            && (!mend || StoredMacroEvents::Update(database, mend, keysTask))
            && (!combinationText || StoredKeyTexts::Update(database, combinationText));
    });
}

bool DefaultProfiles::Complete(ProfileDatabase& database, const CString& profileWord, const ModelDefaults& defaults)
{
    std::optional<std::set<int>> listed = ProfileIds(database);
    if (!listed)
        return false;
    std::set<int>& ids = *listed;
    for (int number = 1; number <= Count; ++number) {
        if (ids.contains(number))
            continue;
        CString name;
        name.Format(L"%s %d", profileWord.GetString(), number);
        if (!database.InsertProfile(number, name))
            return false;
        ids.insert(number);
    }
    // A row that is missing gets the model's value; a row that is there may hold the user's.
    const std::vector<ProfileDatabase::ConfigValue> modelValues = ModelDefaultsWriter::Settings(defaults, false);
    // The set now holds stored and new ids, also those above Count: with 2 and 5 stored, 1, 3 and
    // 4 are added and all five are completed.
    for (int profile : ids) {
        if (!database.InsertMissingDefaultConfig(profile, modelValues))
            return false;
    }
    int active = 0;
    const StoreRead read = database.GetActiveProfile(active);
    // Only a missing choice is replaced by profile 1; a failed read ends in false and writes
    // nothing.
    return read.Found() || (read.Missing() && database.SetActiveProfile(1));
}

StoreRead DefaultProfiles::Current(ProfileDatabase& database, int& profile)
{
    const StoreRead read = database.GetActiveProfile(profile);
    if (!read.Missing())
        return read;
    // A refused write is noted by the store; no profile is current then.
    if (!database.SetActiveProfile(1))
        return read;
    return database.GetActiveProfile(profile);
}
