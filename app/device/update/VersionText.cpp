/*
 * Splits dotted version texts into parts, which CompareVersion weighs as numbers and IsVersionText
 * checks for being digits only.
 */
#include "app/device/update/VersionText.h"

#include <cwchar>

std::vector<CString> SplitString(const CString& text, const CString& delimiter)
{
    std::vector<CString> parts;
    // An empty delimiter has no length to step over, so the text comes back whole.
    if (delimiter.IsEmpty()) {
        parts.push_back(text);
        return parts;
    }
    int start = 0;
    for (int found = text.Find(delimiter); found >= 0; found = text.Find(delimiter, start)) {
        parts.push_back(text.Mid(start, found - start));
        start = found + delimiter.GetLength();
    }
    // The rest after the last delimiter, empty when the text ends in one: "1." gives "1" and "".
    parts.push_back(text.Mid(start));
    return parts;
}

int CompareVersion(const CString& a, const CString& b)
{
    const std::vector<CString> first = SplitString(a, L".");
    const std::vector<CString> second = SplitString(b, L".");
    // No padding with zeros: "1.2" against "1.2.0" gives 2.
    if (first.size() != second.size())
        return 2;
    // The leftmost difference decides, by value: a "1.10" against b "1.9" gives -1, since 10 > 9.
    for (size_t i = 0; i < first.size(); ++i) {
        // Out of range numbers clamp rather than overflow.
        const long left = std::wcstol(first[i].GetString(), nullptr, 10);
        const long right = std::wcstol(second[i].GetString(), nullptr, 10);
        if (left > right)
            return -1;
        if (left < right)
            return 1;
    }
    return 0;
}

bool IsVersionText(const CString& text, int maxLength)
{
    if (text.IsEmpty() || text.GetLength() > maxLength)
        return false;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        // Also keeps out the signs and spaces that wcstol would accept.
        if (c != L'.' && (c < L'0' || c > L'9'))
            return false;
    }
    // Every part a number: "." or "1..2" holds a part that is none.
    for (const CString& part : SplitString(text, L".")) {
        if (part.IsEmpty())
            return false;
    }
    return true;
}
