#pragma once

#include "platform/base/CString.h"

#include <string_view>

// The encoding a text declares: the XML declaration at its very start, or in an html document
// a meta Content-Type tag before the end of head. Empty when it declares none.
CString FindDeclaredEncoding(std::wstring_view text);

// Whether the bytes read as UTF-8, judging each lead byte by its bits 5, 4 and 3 only.
bool PassesUtf8Test(std::string_view bytes);
