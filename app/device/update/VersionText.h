#pragma once

// The version texts of the update server: dotted lists of decimal numbers.
#include "platform/base/CString.h"

#include <vector>

// The parts between the delimiters, empty ones included; an empty text is one empty part.
std::vector<CString> SplitString(const CString& text, const CString& delimiter);
// -1 when a is newer, 1 when b is newer, 0 when equal, 2 when they have a different number of parts.
int CompareVersion(const CString& a, const CString& b);
// Server text that may name a file or a URL: 1 to maxLength characters, numbers of digits parted by single dots.
bool IsVersionText(const CString& text, int maxLength);
