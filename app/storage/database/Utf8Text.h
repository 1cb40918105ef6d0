#pragma once

// The text conversions at the SQLite and HTTP boundaries.
#include "platform/base/CString.h"

#include <string>

std::string WideToUtf8(const CString& text);
// A null pointer or text that does not convert gives an empty string.
CString Utf8ToWide(const char* text);
