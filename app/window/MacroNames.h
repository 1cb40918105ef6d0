#pragma once

// Macro names that the program made with a language's default words ("Custom" and a number, a copy's
// name followed by "Copy") shown with the current language's words. One rule wherever a macro's name is
// shown; the database keeps the names as stored.
#include "platform/base/CString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct MacroNameWords {
    // The language files of a folder are read in their names' order up to this many, and this many bytes in all
    // (four of the largest a language file may be): a folder of many large files would hold the window's start for
    // seconds.
    static constexpr size_t kMaxFiles = 32;
    static constexpr std::uintmax_t kMaxBytes = 4u << 20;

    // Words a made name starts with, and words a copy's name ends with, in every language known.
    std::vector<CString> customWords;
    std::vector<CString> copyWords;
    // Why each file of the folder that was not read (no regular file, too large, or past the bound of the whole
    // read) was left out, naming it.
    std::vector<CString> skipped;
};

// The words of the languages the program knows of, with those of the language files of the folder (their
// texts 351 and 31), each file read as the current language's file is, in the files' name order up to a bound of
// files and bytes.
MacroNameWords ReadMacroNameWords(const CString& languageFolder);
// The same for the language files beside the program, read once; the files left out are told on standard error.
const MacroNameWords& KnownMacroNameWords();

// The name with the longest known word at its start replaced by customWord, and the longest known word at
// its end by copyWord, the part before that word ending in at most one space, which stays ("Macro 1 Copy"
// becomes "Macro 1  复制"). A word of the current language stays as it is, and an empty word of it changes
// nothing. A shown name given again as the language is switched back and forth settles after one switch
// and never grows.
CString LocalizeMacroName(
    const CString& name, const CString& customWord, const CString& copyWord, const MacroNameWords& known);

// The same with the current language's words (texts 351 and 31).
CString LocalizeMacroName(const CString& name);
