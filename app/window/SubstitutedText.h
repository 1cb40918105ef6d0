#pragma once

#include "platform/base/CString.h"

// A language file's text with %1 and %2 replaced in one pass, so that a path holding either stays as it is.
CString Substituted(const CString& text, const CString& first, const CString& second = CString());
