#pragma once

// Whether a text shown in Chinese holds an English word: a Latin letter anywhere but in what it quotes as it stands
// (a file's or a macro's name).
#include "platform/base/CString.h"

#include <vector>

namespace windowtest {

inline bool HasLatinBeside(const CString& text, const CString& quoted)
{
    CString rest = text;
    if (!quoted.IsEmpty())
        rest.Replace(quoted, L"");
    for (int i = 0; i < rest.GetLength(); ++i) {
        if ((rest[i] >= L'A' && rest[i] <= L'Z') || (rest[i] >= L'a' && rest[i] <= L'z'))
            return true;
    }
    return false;
}

inline bool HasLatinBeside(const std::vector<CString>& texts, const CString& quoted)
{
    for (const CString& text : texts) {
        if (HasLatinBeside(text, quoted))
            return true;
    }
    return false;
}

}
