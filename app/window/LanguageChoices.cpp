/*
 * Filters a fixed table of language names and ids by the keys of the given map, so the result
 * keeps the table's order and is empty when none match.
 */
#include "app/window/LanguageChoices.h"

namespace {

const LanguageChoice kLanguages[] = {
    { L"简体中文", 2052 },
    { L"繁體中文", 1028 },
    { L"اللغة العربية", 1025 },
    { L"Deutsch", 1031 },
    { L"English", 1033 },
    { L"Españo", 1034 },
    { L"Français", 1036 },
    { L"Italiano", 1040 },
    { L"日本語にほんご", 1041 },
    { L"Polski", 1045 },
    { L"Русский язык", 1049 },
    { L"Indonesian", 1057 },
    { L"Українська мова", 1058 },
    { L"Tiếng Việt", 1066 },
    { L"Português", 2070 },
};

}

std::vector<LanguageChoice> OfferedLanguages(const std::map<int, int>& supported)
{
    std::vector<LanguageChoice> offered;
    for (const LanguageChoice& choice : kLanguages) {
        // Only the key counts; the number mapped to it is not read.
        if (supported.contains(choice.languageId))
            offered.push_back(choice);
    }
    return offered;
}
