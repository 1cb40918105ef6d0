/*
 * Reads the macro list once into a map from id to name, from which the set of ids is drawn.
 */
#include "app/storage/profiles/StoredMacroIds.h"

#include "app/storage/database/ProfileDatabase.h"

#include <vector>

std::optional<std::set<int>> StoredMacroIds(ProfileDatabase& database)
{
    const std::optional<std::map<int, CString>> macros = StoredMacroNames(database);
    // An empty set instead would make StoredKeyNumbers take every macro key for one whose macro is
    // gone, and delete its row.
    if (!macros)
        return std::nullopt;
    std::set<int> ids;
    for (const auto& [id, name] : *macros)
        ids.insert(id);
    return ids;
}

std::optional<std::map<int, CString>> StoredMacroNames(ProfileDatabase& database)
{
    std::vector<MacroRow*> macros;
    const StoreRead read = database.ListMacros(macros);
    std::map<int, CString> names;
    for (const MacroRow* macro : macros)
        names.emplace(macro->macro_id, macro->name);
    FreeRows(macros);
    if (!read.Found())
        return std::nullopt;
    return names;
}
