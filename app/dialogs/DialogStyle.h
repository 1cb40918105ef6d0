#pragma once

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/window/WinUser.h"

// The window style of the program's secondary dialogs: a visible pop-up that clips its neighbours.
constexpr DWORD kDialogStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// What the dialogs show alike: the close button's tooltip, the text of their OK button, their white text and
// its centred alignment.
constexpr int kCloseTooltipId = 5;
constexpr int kDialogOkTextId = 22;
constexpr Gdiplus::ARGB kWhite = 0xFFFFFFFF;
constexpr UINT kCentred = 1;
