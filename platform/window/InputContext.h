#pragma once

// Input contexts: what an input method composes a window's text in. Every window starts with its thread's
// default context; a window may drop it or take another, and the layer records that choice. The displays
// of this layer compose no text through an input method: every context is closed and cannot be opened.
#include "platform/base/WinTypes.h"

struct HIMC__;
using HIMC = HIMC__*;

// The window's context, null when the window has none or does not exist.
HIMC ImmGetContext(HWND window);
BOOL ImmReleaseContext(HWND window, HIMC context);
// Gives the window the context (null: none) and returns the one it had; null for a window or a context
// that does not exist.
HIMC ImmAssociateContext(HWND window, HIMC context);
// Closing succeeds; opening fails with ERROR_NOT_SUPPORTED, as no input method exists to open.
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
// FALSE for every context.
BOOL ImmGetOpenStatus(HIMC context);
