#include "app/storage/profiles/StoredMacroEvents.h"

#include "app/storage/database/ProfileDatabase.h"

bool StoredMacroEvents::Update(ProfileDatabase& database, const Mend& mend, int keysTask, Mended& mended)
{
    const std::optional<int> version = database.DataVersion();
    if (!version)
        return false;
    if (*version >= PlayedMacrosVersion)
        return true;
    std::vector<MacroRow*> macros;
    bool complete = false;
    database.ListMacros(macros, &complete);
    Mended changed;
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
        if (!mend(events))
            continue;
        written = database.ReplaceMacroEvents(macro->macro_id, events);
        changed.names.push_back(macro->name);
    }
    FreeRows(macros);
    if (!written || (!changed.names.empty() && keysTask != 0 && !database.MarkPending(keysTask))
        || !database.SetDataVersion(PlayedMacrosVersion))
        return false;
    mended.names.insert(mended.names.end(), changed.names.begin(), changed.names.end());
    return true;
}
