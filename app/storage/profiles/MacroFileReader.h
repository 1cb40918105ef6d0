#pragma once

// The macros of a loaded macro file, read as rows to be stored. The document's main element is its "macro"
// root. Numbers must be decimal; an absent one reads as 0 and an absent text as empty.
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/MacroImportResult.h"

#include <vector>

class XmlDocument;

struct MacroFileContent {
    MacroFileProblem problem = MacroFileProblem::None;
    // The macro the problem was found in.
    CString macroName;
    std::vector<MacroWithEvents> macros;
};

// One macro: "macroinfo" with its settings, then "macroitems" with its events.
MacroFileContent ReadOneMacroFile(XmlDocument& document);
// Every "macro_item" with its settings and, in "record_item", its events.
MacroFileContent ReadAllMacrosFile(XmlDocument& document);
