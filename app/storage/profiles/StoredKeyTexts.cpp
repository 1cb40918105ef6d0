/*
 * Compares the stored text of each key combination with the one the caller's function makes of its
 * two numbers, and writes only those that differ, one profile at a time.
 */
#include "app/storage/profiles/StoredKeyTexts.h"

#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/database/SettingRanges.h"

#include <utility>
#include <vector>

bool StoredKeyTexts::Update(ProfileDatabase& database, const CombinationText& text)
{
    std::vector<ProfileRow*> profiles;
    const StoreRead listed = database.ListProfiles(profiles);
    std::vector<int> ids;
    for (const ProfileRow* profile : profiles)
        ids.push_back(profile->profile);
    FreeRows(profiles);
    if (!listed.Found())
        return false;
    for (const int profile : ids) {
        std::vector<KeyRow*> keys;
        const bool complete = database.ListKeys(profile, keys).Found();
        std::vector<std::pair<int, CString>> rewrites;
        for (const KeyRow* key : keys) {
            if (key->macro_type != KeyCombinationType)
                continue;
            const CString words = text(key->macro_value, key->macro_value2);
            if (words != key->macro_desc)
                rewrites.emplace_back(key->key_code, words);
        }
        FreeRows(keys);
        // The rows of a list that broke off are freed too, but no text found in them is written.
        if (!complete)
            return false;
        // Uses copies gathered while listing, as the rows are gone by now. When one write fails,
        // those before it are left to the caller's transaction.
        for (const auto& [keyCode, words] : rewrites) {
            if (!database.SetKeyMacroDesc(profile, keyCode, words))
                return false;
        }
    }
    return true;
}
