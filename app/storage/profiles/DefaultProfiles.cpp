#include "app/storage/profiles/DefaultProfiles.h"

#include "app/config/ModelDefinition.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/ModelDefaultsWriter.h"
#include "app/storage/profiles/StoredKeyNumbers.h"

#include <set>
#include <vector>

namespace {

std::set<int> ProfileIds(ProfileDatabase& database)
{
    std::vector<ProfileRow*> rows;
    database.ListProfiles(rows);
    std::set<int> ids;
    for (const ProfileRow* row : rows)
        ids.insert(row->profile);
    FreeRows(rows);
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
    std::set<int> ids = ProfileIds(database);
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
    for (int profile : ids) {
        if (!database.InsertMissingDefaultConfig(profile, modelValues))
            return false;
    }
    return database.GetActiveProfile() >= 1 || database.SetActiveProfile(1);
}

int DefaultProfiles::Current(ProfileDatabase& database)
{
    int current = database.GetActiveProfile();
    if (current < 1) {
        database.SetActiveProfile(1);
        current = database.GetActiveProfile();
    }
    return current;
}
