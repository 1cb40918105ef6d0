#include "app/storage/profiles/StoredKeyNumbers.h"

#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/database/SettingRanges.h"
#include "app/storage/profiles/StoredMacroIds.h"

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

// The models whose first definition files gave the keys other numbers, and where each key went: right 2 to 1,
// middle 1 to 2, forward 3 to 4, back 4 to 3, the DPI button 7 to 5. The left button kept 0.
constexpr const wchar_t* RenumberedModels[] = { L"VX1", L"VX2" };
const std::vector<std::pair<int, int>> ButtonMoves = { { 2, 1 }, { 1, 2 }, { 3, 4 }, { 4, 3 }, { 7, 5 } };

bool Renumbered(const CString& deviceAttribute)
{
    for (const wchar_t* model : RenumberedModels) {
        if (deviceAttribute == model)
            return true;
    }
    return false;
}

CString Decimal(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

// The row as an import now stores it: none for a key that keeps its default.
std::optional<KeyRow> Played(KeyRow row, const std::set<int>& macros)
{
    if (row.macro_type == MacroKeyType && !macros.contains(row.macro_value))
        return std::nullopt;
    const KeyTexts texts { Decimal(row.macro_type), Decimal(row.macro_value), Decimal(row.macro_value2) };
    if (!LimitKey(row, texts, nullptr))
        return std::nullopt;
    return row;
}

// Gives each key row of the profiles what an import now stores for it: the number of rows changed, or -1 when a
// statement failed.
int KeepPlayedFunctions(ProfileDatabase& database)
{
    const std::optional<std::set<int>> macros = StoredMacroIds(database);
    if (!macros)
        return -1;

    std::vector<ProfileRow*> profiles;
    const StoreRead listed = database.ListProfiles(profiles);
    std::vector<int> ids;
    for (const ProfileRow* profile : profiles)
        ids.push_back(profile->profile);
    FreeRows(profiles);
    if (!listed.Found())
        return -1;

    int changed = 0;
    for (const int profile : ids) {
        std::vector<KeyRow*> keys;
        const bool complete = database.ListKeys(profile, keys).Found();
        std::vector<std::pair<int, std::optional<KeyRow>>> repairs;
        for (const KeyRow* key : keys) {
            const std::optional<KeyRow> played = Played(*key, *macros);
            if (!played || played->macro_value != key->macro_value || played->macro_value2 != key->macro_value2)
                repairs.emplace_back(key->key_id, played);
        }
        FreeRows(keys);
        if (!complete)
            return -1;
        for (const auto& [keyId, played] : repairs) {
            const bool written = played ? database.SetKeyNumbers(keyId, played->macro_value, played->macro_value2)
                                        : database.DeleteKeyRow(keyId);
            if (!written)
                return -1;
        }
        changed += static_cast<int>(repairs.size());
    }
    return changed;
}

}

bool StoredKeyNumbers::Update(ProfileDatabase& database, const CString& deviceAttribute, int keysTask)
{
    int version = 0;
    if (!database.DataVersion(version).Found())
        return false;
    if (version >= PlayedFunctionsVersion)
        return true;
    int changed = 0;
    if (version < ButtonNumbersVersion && Renumbered(deviceAttribute)) {
        const int moved = database.MoveKeyCodes(ButtonMoves);
        if (moved < 0)
            return false;
        changed += moved;
    }
    const int repaired = KeepPlayedFunctions(database);
    if (repaired < 0)
        return false;
    changed += repaired;
    if (changed > 0 && keysTask != 0 && !database.MarkPending(keysTask))
        return false;
    return database.SetDataVersion(PlayedFunctionsVersion);
}
