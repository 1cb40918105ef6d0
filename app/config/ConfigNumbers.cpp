#include "app/config/ConfigNumbers.h"

#include "platform/text/WideNumber.h"

#include <algorithm>
#include <climits>
#include <cwchar>

int DecimalAttribute(const CString& text) { return _wtoi(text.GetString()); }

int HexAttribute(const CString& text)
{
    // Out of range saturates, as with the platform's 32-bit long.
    return static_cast<int>(std::clamp<long>(std::wcstol(text.GetString(), nullptr, 16), INT_MIN, INT_MAX));
}
