#pragma once

// The C runtime's wide-text to integer conversion: leading white space, an optional sign, then
// decimal digits up to the first other character; no digits give 0, and a number out of range
// gives INT_MAX or INT_MIN.
#include <climits>
#include <cwctype>

inline int _wtoi(const wchar_t* text)
{
    if (!text)
        return 0;
    while (std::iswspace(static_cast<wint_t>(*text)))
        ++text;
    bool negative = *text == L'-';
    if (*text == L'-' || *text == L'+')
        ++text;
    long long value = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text) {
        value = value * 10 + (*text - L'0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            return negative ? INT_MIN : INT_MAX;
    }
    if (negative)
        return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}
