#pragma once

// Window styles shared by the library's skinned windows, which draw their own caption and frame.
#include "platform/window/WinUser.h"

namespace DUI {

// Without caption and sizing frame, clipping its siblings and children.
constexpr DWORD SkinnedWindowStyle(DWORD style) { return (style & ~DWORD(WS_CAPTION | WS_THICKFRAME)) | 0x06000008; }

// Gives a live window the skinned style; a self-drawn pop-up also becomes a tool window.
void ApplySkinnedWindowStyle(HWND window, bool toolWindow);

// Clips a window to a rounded rectangle of its own size; the system keeps the region.
void SetRoundWindowRegion(HWND window, int corner);

}
