/*
 * Turns UTF-8 text into a CString for the tests.
 */
#pragma once

#include "platform/base/CString.h"
#include "platform/text/CodePage.h"

#include <string>

namespace updatetest {

inline CString Wide(const std::string& text) { return CString(platform::FromUtf8(text).c_str()); }

}
