/*
 * Checks under the manager's lock that the handle names a top-level window with a native
 * counterpart, has the display mark that counterpart, and adds the style once this has worked.
 */
#include "platform/window/NotificationWindow.h"

#include "platform/base/WinError.h"
#include "platform/window/WindowManager.h"

using namespace platform::window;

BOOL MarkNotificationWindow(HWND handle)
{
    {
        auto lock = LockManager();
        auto& manager = WindowManager::Get();
        Window* window = manager.Find(handle);
        if (!window || window->desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (window->parent || !window->native) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (!manager.GetDisplay().MarkNativeWindowAsNotification(window->native)) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return FALSE;
        }
    }
    // ORed into the current extended style, so the bits already set stay.
    SetWindowLongW(handle, GWL_EXSTYLE, GetWindowLongW(handle, GWL_EXSTYLE) | WS_EX_NOACTIVATE);
    return TRUE;
}
