#include "app/storage/profiles/StoredMacroIds.h"

#include "app/storage/database/ProfileDatabase.h"

#include <vector>

std::optional<std::set<int>> StoredMacroIds(ProfileDatabase& database)
{
    std::vector<MacroRow*> macros;
    bool complete = false;
    database.ListMacros(macros, &complete);
    std::set<int> ids;
    for (const MacroRow* macro : macros)
        ids.insert(macro->macro_id);
    FreeRows(macros);
    if (!complete)
        return std::nullopt;
    return ids;
}
