#pragma once

#include "app/storage/database/MacroMends.h"
#include "app/storage/database/ProfileRows.h"

#include <functional>
#include <vector>

class ProfileDatabase;

// The macros a database stores as the mouse plays them. Earlier versions stored macros that began with delays the
// mouse never waits, held keys it cannot play, or left a key or a button pressed for good; such a macro is mended
// once, when the database is opened, and the file records that it was done.
class StoredMacroEvents {
public:
    // The data version of a database whose macros, besides its key rows (StoredKeyNumbers), hold only what the
    // mouse plays, each press with its release after it.
    static constexpr int PlayedMacrosVersion = 3;

    // Mends the events of one macro in place, as the mouse plays them; says what it did, nothing when they needed
    // nothing.
    using Mend = std::function<MacroMends(std::vector<MacroEventRow>& events)>;

    // Inside the transaction that opens the model's database, after the key rows were brought over: stores each macro
    // as mend leaves it, keeps the macros mended and what was done to each until the person is told
    // (ProfileDatabase::UntoldMacroMends), marks keysTask (unless 0) as still to be sent when a macro changed, since
    // the mouse holds what the old events gave (a pending keys task sends every key's macro), and records the version.
    // False when a statement failed.
    static bool Update(ProfileDatabase& database, const Mend& mend, int keysTask);
};
