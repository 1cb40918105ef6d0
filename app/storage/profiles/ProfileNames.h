#pragma once

// Profile names as shown, the same on the profile list, the profile button and in an exported file: a name that
// starts with a known word for a profile, in any language, is shown with the current language's word and one blank
// before the rest (the word alone without a rest); the stored name does not change.
#include "app/storage/database/StoreRead.h"
#include "app/storage/profiles/NameRule.h"
#include "platform/base/CString.h"

class ProfileDatabase;

class ProfileNames {
public:
    // The language text id of the word for a profile (section "LAN").
    static constexpr int ProfileWordId = 61;
    // The language text id of the rule of profile names, which a refused name is told with.
    static constexpr int NameRuleId = 1221;
    // The most characters a name has: as many as the profile list's rename editor takes.
    static constexpr int LongestName = 120;

    // A name a profile may be given, by a rename or an import: the rule of macro names, to LongestName characters.
    static bool IsAllowed(const CString& name) { return IsAllowedName(name, LongestName); }

    static CString Localize(const CString& storedName, const CString& profileWord);
    // The stored name.
    static StoreRead Read(ProfileDatabase& database, int profile, CString& name);
    // The stored name re-localised with the current language file's word.
    static StoreRead Shown(ProfileDatabase& database, int profile, CString& name);
};
