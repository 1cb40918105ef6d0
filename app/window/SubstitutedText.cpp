/*
 * Builds the result in one left-to-right scan: inserted text is not scanned again, and a percent
 * sign without 1 or 2 after it is copied unchanged.
 */
#include "app/window/SubstitutedText.h"

CString Substituted(const CString& text, const CString& first, const CString& second)
{
    CString result;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == L'%' && i + 1 < text.GetLength() && (text[i + 1] == L'1' || text[i + 1] == L'2')) {
            result += text[i + 1] == L'1' ? first : second;
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}
