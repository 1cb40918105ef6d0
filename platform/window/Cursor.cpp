/*
 * Keeps the current cursor, its show count and its clip rectangle in the window manager, under the
 * manager's lock, and tells the display which shape to draw. LoadCursorW packs a standard id into
 * a handle and CursorId unpacks it, so no cursor object exists behind such a handle. SetCursor and
 * ShowCursor both derive the shape from handle and count together, so changing the cursor while it
 * is hidden does not show it.
 */
#include "platform/window/WindowManager.h"

#include <algorithm>

namespace platform::window {

namespace {

    // Added to an id to make a handle: 32512 is 0x7F00, so the arrow becomes 0x7F007F00.
    constexpr UINT_PTR StandardCursorBase = 0x7F000000;

    bool IsStandardId(UINT_PTR id)
    {
        return id == 32512 || id == 32513 || id == 32514 || id == 32515 || (id >= 32642 && id <= 32646) || id == 32648
            || id == 32649 || id == 32651;
    }

}

UINT_PTR CursorId(HCURSOR cursor)
{
    auto value = reinterpret_cast<UINT_PTR>(cursor);
    if (!cursor)
        return 0;
    // The id is checked too, because a handle made elsewhere may also lie above the base.
    if (value > StandardCursorBase && IsStandardId(value - StandardCursorBase))
        return value - StandardCursorBase;
    // A cursor made by the drawing layer is shown as the arrow.
    return 32512;
}

}

using namespace platform::window;

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    auto id = reinterpret_cast<UINT_PTR>(name);
    if (instance || !IS_INTRESOURCE(name) || !IsStandardId(id)) {
        // Cursor resources of a module are not supported; only the system's standard cursors.
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HCURSOR>(StandardCursorBase + id);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    auto& manager = WindowManager::Get();
    auto lock = LockManager();
    HCURSOR old = manager.cursor;
    manager.cursor = cursor;
    manager.GetDisplay().SetCursorShape(manager.cursorCount >= 0 ? CursorId(cursor) : 0);
    return old;
}

HCURSOR GetCursor()
{
    auto lock = LockManager();
    return WindowManager::Get().cursor;
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& manager = WindowManager::Get();
    auto lock = LockManager();
    // The display knows where the pointer is, also away from our windows, where no input reports it.
    POINT where = manager.GetDisplay().GetPointerPosition();
    // Right and bottom lie outside the clip, so with a right edge of 100 the largest x reported is
    // 99.
    if (manager.cursorClipped) {
        where.x = std::clamp<LONG>(where.x, manager.cursorClip.left, manager.cursorClip.right - 1);
        where.y = std::clamp<LONG>(where.y, manager.cursorClip.top, manager.cursorClip.bottom - 1);
    }
    *point = where;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    auto& manager = WindowManager::Get();
    {
        auto lock = LockManager();
        if (!manager.GetDisplay().SetPointerPosition({ x, y }))
            return FALSE;
    }
    // Runs after the lock is released, and only when the display has accepted the new position.
    InjectMouseMove({ x, y });
    return TRUE;
}

BOOL ClipCursor(const RECT* rect)
{
    auto& manager = WindowManager::Get();
    auto lock = LockManager();
    // An empty rectangle lifts the clip like null does, which also keeps the clamp bounds in
    // GetCursorPos in order.
    manager.cursorClipped = rect != nullptr && !IsRectEmpty(rect);
    if (manager.cursorClipped)
        manager.cursorClip = *rect;
    return TRUE;
}

BOOL GetClipCursor(LPRECT rect)
{
    if (!rect)
        return FALSE;
    auto& manager = WindowManager::Get();
    auto lock = LockManager();
    if (manager.cursorClipped) {
        *rect = manager.cursorClip;
        return TRUE;
    }
    *rect = { GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
        GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
        GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN) };
    return TRUE;
}

int ShowCursor(BOOL show)
{
    auto& manager = WindowManager::Get();
    auto lock = LockManager();
    // Calls add up: two hides from 0 give -2, and the shape returns only at the second show.
    manager.cursorCount += show ? 1 : -1;
    manager.GetDisplay().SetCursorShape(manager.cursorCount >= 0 ? CursorId(manager.cursor) : 0);
    return manager.cursorCount;
}
