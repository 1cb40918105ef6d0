/*
 * Runs the events of each stored macro through mend and replaces those it reports as changed,
 * giving up at the first statement that fails.
 */
#include "app/storage/profiles/StoredMacroEvents.h"

#include "app/storage/database/ProfileDatabase.h"

bool StoredMacroEvents::Update(ProfileDatabase& database, const Mend& mend, int keysTask)
{
    int version = 0;
    if (!database.DataVersion(version).Found())
        return false;
    // StoredKeyNumbers::Update does nothing from version 2 on, so it must run before this records
    // 3.
    if (version >= PlayedMacrosVersion)
        return true;
    std::vector<MacroRow*> macros;
    std::vector<MendedMacro> changed;
    bool written = database.ListMacros(macros).Found();
    for (const MacroRow* macro : macros) {
        if (!written)
            break;
        std::vector<MacroEventRow*> stored;
        written = database.ListMacroEvents(macro->macro_id, stored).Found();
        std::vector<MacroEventRow> events;
        // Copies, so that mend can change them and the listed rows are freed whether or not the
        // read succeeded.
        for (const MacroEventRow* event : stored)
            events.push_back(*event);
        FreeRows(stored);
        if (!written)
            break;
        const MacroMends mends = mend(events);
        if (!mends.Any())
            continue;
        written = database.ReplaceMacroEvents(macro->macro_id, events);
        changed.push_back({ macro->name, mends });
    }
    FreeRows(macros);
    // Evaluated from left to right: the version is recorded last, and only when each step before
    // it succeeded.
    return written && database.AddUntoldMacroMends(changed)
        && (changed.empty() || keysTask == 0 || database.MarkPending(keysTask))
        && database.SetDataVersion(PlayedMacrosVersion);
}
