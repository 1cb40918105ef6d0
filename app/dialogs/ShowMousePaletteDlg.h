#pragma once

#include "app/dialogs/MousePaletteDlg.h"
#include "platform/base/WinTypes.h"

#include <vector>

// Runs the colour dialog modally over owner, starting from color; the colour chosen with OK, or 0 for no
// change. The channels typed past their range go into kept, when given.
COLORREF ShowMousePaletteDlg(HWND owner, COLORREF color, std::vector<MousePaletteDlg::KeptChannel>* kept = nullptr);
