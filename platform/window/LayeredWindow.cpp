/*
 * Fills a layered window from a caller's pixel buffer, and stores and returns window shapes. The
 * pixel path validates the window and the source area, moves or resizes the window if asked, then
 * writes through the display. It releases the manager's lock before SetWindowPos and before
 * writing, so the window is looked up afresh in between.
 */
#include "platform/window/WindowDC.h"
#include "platform/window/WindowManager.h"

#include <algorithm>
#include <cstring>

using namespace platform::window;

namespace platform {

namespace {

    // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    // Alpha 255 leaves the value unchanged.
    BYTE Scale(BYTE value, BYTE alpha) { return static_cast<BYTE>((value * alpha + 127) / 255); }

}

bool UpdateLayeredSurface(HWND handle, const POINT* position, const SIZE* size, const Framebuffer& source,
    POINT sourceOrigin, BYTE constantAlpha)
{
    auto& manager = WindowManager::Get();
    RECT bounds;
    {
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window || window->desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        if (window->parent || !(window->exStyle & WS_EX_LAYERED) || !window->native) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        // Copied because the window pointer must not be used once the lock is released.
        bounds = window->window;
    }
    POINT place = position ? *position : POINT { bounds.left, bounds.top };
    SIZE extent = size ? *size : SIZE { bounds.right - bounds.left, bounds.bottom - bounds.top };
    // The whole area must lie inside the source: origin 20 plus width 90 fails for a source 100
    // wide.
    if (extent.cx < 0 || extent.cy < 0 || sourceOrigin.x < 0 || sourceOrigin.y < 0 || !source.pixels
        || sourceOrigin.x + extent.cx > source.width || sourceOrigin.y + extent.cy > source.height) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (place.x != bounds.left || place.y != bounds.top || extent.cx != bounds.right - bounds.left
        || extent.cy != bounds.bottom - bounds.top)
        SetWindowPos(
            handle, nullptr, place.x, place.y, extent.cx, extent.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);

    std::shared_ptr<Display> display;
    NativeWindowId native;
    {
        // The window may have gone while the lock was free, so the earlier pointer is not reused.
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window || !window->native) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        // The window's alpha now comes from its pixels; the display only hears of a change.
        const NativeLayering& current = window->layering;
        if (!current.layered || !current.perPixelAlpha || current.alpha != 255 || current.colorKeyed) {
            window->layering = {};
            UpdateLayering(window);
        }
        // The shared pointer keeps the display alive after unlocking.
        display = manager.SharedDisplay();
        native = window->native;
    }
    display->WriteAndPresent(native, [&](const Framebuffer& target) {
        // The target may differ in size from the request, so the copy stops at the smaller of the
        // two.
        int rows = std::min<int>(extent.cy, target.height);
        int columns = std::min<int>(extent.cx, target.width);
        for (int y = 0; y < rows; ++y) {
            // Strides count bytes and a pixel takes four: origin (3, 2) with stride 400 starts at
            // 2 * 400 + 12 = 812.
            const BYTE* from
                = source.pixels + static_cast<size_t>(sourceOrigin.y + y) * source.stride + sourceOrigin.x * 4;
            BYTE* to = target.pixels + static_cast<size_t>(y) * target.stride;
            if (constantAlpha == 255) {
                std::memcpy(to, from, static_cast<size_t>(columns) * 4);
                continue;
            }
            // All four bytes are scaled, alpha included, which keeps premultiplied colours in step
            // with their alpha.
            for (int i = 0; i < columns * 4; ++i)
                to[i] = Scale(from[i], constantAlpha);
        }
        return RECT { 0, 0, columns, rows };
    });
    return true;
}

bool SetWindowShape(HWND handle, std::vector<RECT> shape, bool redraw)
{
    auto lock = LockManager();
    auto& manager = WindowManager::Get();
    Window* window = manager.Find(handle);
    if (!window || window->desktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // Stored even without a native window. The parameter is moved from here, so the display below
    // is given the stored copy.
    window->shape = std::move(shape);
    if (window->native)
        manager.GetDisplay().SetNativeWindowShape(window->native, window->shape);
    if (redraw)
        InvalidateArea(window, nullptr, true, true);
    return true;
}

bool GetWindowShape(HWND handle, std::vector<RECT>* shape)
{
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    if (!window || !shape) {
        // The error tells the two failures apart: a found window means the output pointer was
        // null.
        SetLastError(window ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    *shape = window->shape;
    return true;
}

}
