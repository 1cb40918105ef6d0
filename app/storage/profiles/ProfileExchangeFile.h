#pragma once

// A profile written to an XML file and read back into a profile.
#include "app/storage/profiles/ExportResult.h"
#include "app/storage/profiles/ProfileImportResult.h"
#include "platform/base/CString.h"

#include <functional>
#include <set>

class ProfileDatabase;
struct KeyRow;

// Whether a name a file gives a key's macro is a stored macro's name told in other words (another language's word
// for a made name); without one names are compared as they stand only.
using MacroNameMatch = std::function<bool(const CString& stored, const CString& given)>;
// What a key that plays no macro does, in the program's words, made from its numbers: the text its row is stored and
// exported with. Unset, a key keeps the text its row (or the file) gives it.
using KeyFunctionText = std::function<CString(const KeyRow& key)>;

class ProfileExchangeFile {
public:
    // Writes the profile's key assignments, lighting (when the model has it), DPI stages and mouse settings
    // under the given name; a key that plays a macro carries the macro's current name, any other key the text
    // functionText makes of its numbers. Nothing is written when the profile could not be read.
    static ExportResult Export(ProfileDatabase& database, const CString& path, int profile, const CString& name,
        bool hasLight, const KeyFunctionText& functionText = {});
    // Reads the file into the profile: the profile takes the file's name (without folder and ".xml", cut to the
    // length a rename allows) when a rename would take it, else keeps its own, the key assignments of the file's key
    // section in place of its own (none: it keeps them), and the lighting rows and settings the file carries, brought
    // into what the pages offer and the mouse takes (ranges); all of it in one transaction, with the mark of sendTask
    // (unless 0) that the mouse has still to be sent the profile. The sections, and the settings within theirs, are
    // read in any order; sections of one name are read together as one, and what is given more than once is taken as
    // given last. Key items that name no key, or a code that modelKeys (when given) lacks, are left out and counted; a
    // key whose function the mouse cannot play, or that would play a macro of a name the database lacks (as it stands,
    // else as sameName tells), is set to its default; a light mode the profile has no row for leaves the one it shows.
    // A key's text is never the file's: a macro key is stored with its macro's name, any other with what functionText
    // makes of its numbers. Each value stored otherwise than the file's text says, and each thing given more than once,
    // is listed.
    static ProfileImportResult Import(ProfileDatabase& database, const CString& path, int profile, bool hasLight,
        const std::set<int>* modelKeys = nullptr, int sendTask = 0, const SettingRanges& ranges = {},
        const MacroNameMatch& sameName = {}, const KeyFunctionText& functionText = {});
};
