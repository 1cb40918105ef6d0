/*
 * Decides whether a name is short enough and can be seen in a list, by one pass over its
 * characters.
 */
#include "app/storage/profiles/NameRule.h"

#include <cwctype>

namespace {

bool IsUnshownCharacter(wchar_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0xFFFD;
}

// Blanks of every width, whatever the locale's classification knows of.
bool IsBlank(wchar_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) || c == 0xA0 || (c >= 0x2000 && c <= 0x200B) || c == 0x3000;
}

}

bool IsAllowedName(const CString& name, int longest)
{
    if (name.IsEmpty() || name.GetLength() > longest)
        return false;
    bool shown = false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const wchar_t c = name[i];
        if (IsUnshownCharacter(c))
            return false;
        // One character that is no blank is enough; the loop still goes on, since a later unshown
        // character refuses the name.
        shown = shown || !IsBlank(c);
    }
    return shown;
}
