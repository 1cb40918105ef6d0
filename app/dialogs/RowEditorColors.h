#pragma once

#include "platform/base/WinTypes.h"

// The colours of the lists' in-place rename editors: the skin's field and text colours, so that a row being
// renamed stays in the dark look of its list.
constexpr COLORREF kRowEditorBackground = RGB(0x0C, 0x0F, 0x13);
constexpr COLORREF kRowEditorText = RGB(0xE6, 0xE9, 0xEE);
