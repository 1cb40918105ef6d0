#pragma once

#include "platform/window/WinUser.h"

// The window style of the program's secondary dialogs: a visible pop-up that clips its neighbours.
constexpr DWORD kDialogStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
