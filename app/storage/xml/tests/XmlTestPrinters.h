#pragma once

#include "platform/base/CString.h"

#include <gtest/gtest.h>

#include <ostream>

// Shows a CString's text in test failures.
inline void PrintTo(const CStringT<wchar_t>& text, std::ostream* out) { *out << testing::PrintToString(text.Str()); }
