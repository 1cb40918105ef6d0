#pragma once

#include "platform/base/CString.h"

// Attribute texts as numbers: decimal with the runtime's _wtoi rules, hexadecimal with wcstol's base-16 rules
// (an optional "0x", reading stops at the first other character).
int DecimalAttribute(const CString& text);
int HexAttribute(const CString& text);
