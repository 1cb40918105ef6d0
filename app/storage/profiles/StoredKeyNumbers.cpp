#include "app/storage/profiles/StoredKeyNumbers.h"

#include "app/storage/database/ProfileDatabase.h"

#include <optional>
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

}

bool StoredKeyNumbers::Update(ProfileDatabase& database, const CString& deviceAttribute, int keysTask)
{
    const std::optional<int> version = database.DataVersion();
    if (!version)
        return false;
    if (*version >= ButtonNumbersVersion)
        return true;
    if (Renumbered(deviceAttribute)) {
        const int moved = database.MoveKeyCodes(ButtonMoves);
        if (moved < 0 || (moved > 0 && keysTask != 0 && !database.MarkPending(keysTask)))
            return false;
    }
    return database.SetDataVersion(ButtonNumbersVersion);
}
