#include "app/storage/profiles/StoredMacroEvents.h"

#include "app/storage/database/ProfileDatabase.h"

bool StoredMacroEvents::Update(ProfileDatabase& database, const Mend& mend, int keysTask)
{
    const std::optional<int> version = database.DataVersion();
    if (!version)
        return false;
    if (*version >= PlayedMacrosVersion)
        return true;
    std::vector<MacroRow*> macros;
    bool complete = false;
    database.ListMacros(macros, &complete);
    std::vector<MendedMacro> changed;
    bool written = complete;
    for (const MacroRow* macro : macros) {
        if (!written)
            break;
        std::vector<MacroEventRow*> stored;
        database.ListMacroEvents(macro->macro_id, stored);
        std::vector<MacroEventRow> events;
        for (const MacroEventRow* event : stored)
            events.push_back(*event);
        FreeRows(stored);
        const MacroMends mends = mend(events);
        if (!mends.Any())
            continue;
        written = database.ReplaceMacroEvents(macro->macro_id, events);
        changed.push_back({ macro->name, mends });
    }
    FreeRows(macros);
    return written && database.AddUntoldMacroMends(changed)
        && (changed.empty() || keysTask == 0 || database.MarkPending(keysTask))
        && database.SetDataVersion(PlayedMacrosVersion);
}
