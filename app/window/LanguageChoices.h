#pragma once

// The languages the user interface can be switched to, each under its own name.
#include <map>
#include <vector>

struct LanguageChoice {
    const wchar_t* name;
    int languageId;
};

// The fixed list in its own order, keeping only the language ids among supported (those the configuration
// file lists).
std::vector<LanguageChoice> OfferedLanguages(const std::map<int, int>& supported);
