#pragma once

#include "app/config/XmlFileStatus.h"
#include "app/storage/database/SettingRanges.h"
#include "platform/base/CString.h"

// What an import did: nothing when the file could not be used (the status says why) or the database did not
// take it (the database says why), else the profile was renamed and rewritten and the mouse must be sent the
// whole profile.
struct ProfileImportResult {
    XmlFileStatus status;
    bool imported = false;
    CString newName;
    // The file's name gives no name a profile may have (ProfileNames::IsAllowed): the profile kept its own.
    bool nameKept = false;
    // The values stored otherwise than the file gives them, each once with the value stored.
    RangeChanges limited;
    // Key items left out because they name no key, or one the model lacks.
    int skippedKeys = 0;
};
