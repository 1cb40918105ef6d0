#pragma once

#include "app/storage/database/StoreRead.h"
#include "app/storage/profiles/StoredKeyTexts.h"
#include "app/storage/profiles/StoredMacroEvents.h"
#include "platform/base/CString.h"

class ProfileDatabase;
struct ModelDefaults;

// The four profiles a model's database holds, made whole when the database is opened, and the choice of the
// current profile.
class DefaultProfiles {
public:
    static constexpr int Count = 4;

    // Opens the model's database (see ProfileDatabase::Open) and, in the transaction that creates its tables,
    // completes it: the profiles 1 to Count it lacks ("<word> n"), each with the fixed default rows and the
    // model's defaults over them; the fixed rows any profile lacks, with the model's value where it has one;
    // profile 1 active when none is. So a database is used only whole, and a start cut short leaves it as it
    // was before. Key rows of an earlier numbering take their buttons' numbers in the same transaction, with the
    // mark of keysTask (unless 0) that the mouse has still to be sent its keys (StoredKeyNumbers); given a mend,
    // so do the macros stored otherwise than the mouse plays them, which are kept to be told (StoredMacroEvents).
    // Given the words for combinations, the key combination rows store them (StoredKeyTexts).
    static bool OpenDatabase(ProfileDatabase& database, const CString& dataFolder, const CString& deviceAttribute,
        int deviceType, const CString& profileWord, const ModelDefaults& defaults, int keysTask = 0,
        const StoredMacroEvents::Mend& mend = nullptr, const StoredKeyTexts::CombinationText& combinationText = nullptr);
    // The completion alone, inside the caller's transaction; false as soon as a statement fails.
    static bool Complete(ProfileDatabase& database, const CString& profileWord, const ModelDefaults& defaults);
    // The active profile, activating profile 1 when none is; 0 when the database cannot be used, the read's failure
    // given back.
    static StoreRead Current(ProfileDatabase& database, int& profile);
};
