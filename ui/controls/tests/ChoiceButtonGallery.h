#pragma once

#include "ui/core/tests/PaintManagerTestSupport.h"

namespace controltest {

// The two-state buttons in each of their states, in the gallery's band at x 400, y 0.
void ShowChoiceButtons(coretest::TestDialog& dialog, const wchar_t* strip, const wchar_t* checkStrip);

}
