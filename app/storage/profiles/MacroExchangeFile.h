#pragma once

// Macros written to an XML file and read back as new macros: one macro ("macroinfo" and "macroitems") or all
// of them ("macro_item" each). An import checks the whole file before it stores anything, and stores all of
// it in one transaction, each macro as the mouse plays it (MendImportedMacro); it never changes a macro that exists.
#include "app/storage/profiles/ExportResult.h"
#include "app/storage/profiles/MacroFileCheck.h"
#include "app/storage/profiles/MacroImportResult.h"
#include "platform/base/CString.h"

class ProfileDatabase;

class MacroExchangeFile {
public:
    // The macro's settings and events under the name the macro list shows; a macro without a row is written
    // with every number 0. Nothing is written when the macro could not be read.
    static ExportResult ExportOne(
        ProfileDatabase& database, const CString& path, int macroId, const CString& shownName);
    // Every macro under its stored name; nothing is written when one could not be read.
    static ExportResult ExportAll(ProfileDatabase& database, const CString& path);
    static MacroImportResult ImportOne(ProfileDatabase& database, const CString& path, const MacroImportRules& rules);
    static MacroImportResult ImportAll(ProfileDatabase& database, const CString& path, const MacroImportRules& rules);
};
