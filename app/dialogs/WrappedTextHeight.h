#pragma once

#include "platform/base/CString.h"

namespace DUI {
class MControlFont;
}

// The height in pixels that the text takes in the control's font, wrapped at the width as a multi-line label draws
// it; 0 when the font cannot be had.
int WrappedTextHeight(DUI::MControlFont& control, const CString& text, int width);
