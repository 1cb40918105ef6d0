#pragma once

#include "platform/window/WinUser.h"

// VK_RETURN or VK_ESCAPE when the key went down on the dialog itself, 0 otherwise: an editor open in the dialog
// is a window of its own and takes both keys first.
inline UINT DialogKey(const MSG* message, HWND dialog)
{
    if (!message || message->message != WM_KEYDOWN || !dialog || message->hwnd != dialog)
        return 0;
    return message->wParam == VK_RETURN || message->wParam == VK_ESCAPE ? static_cast<UINT>(message->wParam) : 0;
}
