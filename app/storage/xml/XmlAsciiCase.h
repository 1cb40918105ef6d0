#pragma once

// ASCII case folding: entity, encoding and attribute names compare without regard to ASCII case only.
#include <string>
#include <string_view>

inline wchar_t LowerAscii(wchar_t ch) { return ch >= L'A' && ch <= L'Z' ? static_cast<wchar_t>(ch + (L'a' - L'A')) : ch; }

inline std::wstring LowerAscii(std::wstring_view text)
{
    std::wstring lower(text);
    for (auto& ch : lower)
        ch = LowerAscii(ch);
    return lower;
}
