/*
 * Answers questions about monitors, system metrics, parameters and colours. Whatever concerns
 * monitors is read anew from the display for each call, while most other values are fixed numbers.
 * A monitor handle is a position in the display's list plus one and not a pointer, so it is
 * checked against the current list before use. The lookups by point and by window both end in the
 * lookup by rectangle, which falls back on the caller's flag when nothing overlaps.
 */
#include "platform/window/ShellScaling.h"
#include "platform/window/WindowManager.h"

#include <algorithm>
#include <climits>

using namespace platform::window;

namespace {

std::vector<platform::MonitorDescription> Monitors() { return WindowManager::Get().GetDisplay().GetMonitors(); }

// Adding one keeps null free to mean "no monitor": index 0 becomes handle 1.
HMONITOR HandleOf(size_t index) { return reinterpret_cast<HMONITOR>(static_cast<UINT_PTR>(index + 1)); }

// With two monitors, handles 1 and 2 pass while 0 and 3 fail. The check proves only that the
// position exists: once the list changes, the same handle may stand for another monitor.
bool IsMonitorOf(HMONITOR monitor, const std::vector<platform::MonitorDescription>& monitors)
{
    const auto index = reinterpret_cast<UINT_PTR>(monitor);
    return index != 0 && index <= monitors.size();
}

// Picks a monitor for an area that touches none. Null is returned for an empty list or on request;
// the primary flag selects the primary monitor, and other flag values select the nearest.
HMONITOR Fallback(const std::vector<platform::MonitorDescription>& monitors, DWORD flags, const RECT& area)
{
    if (monitors.empty() || flags == MONITOR_DEFAULTTONULL)
        return nullptr;
    if (flags == MONITOR_DEFAULTTOPRIMARY) {
        for (size_t i = 0; i < monitors.size(); ++i) {
            if (monitors[i].primary)
                return HandleOf(i);
        }
        // When no monitor is marked as primary, the first stands in for it.
        return HandleOf(0);
    }
    size_t best = 0;
    long long bestDistance = LLONG_MAX;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const RECT& bounds = monitors[i].bounds;
        // Measures the gap on each axis, 0 where the spans overlap. Right and bottom edges are
        // exclusive, hence the added 1: from a monitor ending at 1920 to an area starting at 2000
        // it is 2000 - 1920 + 1 = 81, counted from the last pixel, 1919.
        long long dx = std::max<long long>({ 0, bounds.left - area.right + 1, area.left - bounds.right + 1 });
        long long dy = std::max<long long>({ 0, bounds.top - area.bottom + 1, area.top - bounds.bottom + 1 });
        long long distance = dx * dx + dy * dy;
        // Squared distances order the same way as real ones, so no root is needed. The strict
        // comparison lets the earlier monitor win a tie.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return HandleOf(best);
}

RECT PrimaryBounds(bool work)
{
    for (const auto& monitor : Monitors()) {
        if (monitor.primary)
            return work ? monitor.workArea : monitor.bounds;
    }
    // Without a primary monitor the rectangle is empty, so the screen sizes derived from it come
    // out as 0.
    return { 0, 0, 0, 0 };
}

// The mouse speed of 1 to 20, 10 moving the pointer as the hand does, as the screen's pointer acceleration.
BOOL SetMouseSpeed(UINT_PTR speed)
{
    constexpr UINT_PTR kSlowest = 1;
    constexpr UINT_PTR kFastest = 20;
    constexpr int kUnchanged = 10;
    // The limits are checked before the cast to int, so a huge value cannot turn into a small one.
    if (speed < kSlowest || speed > kFastest) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!WindowManager::Get().GetDisplay().SetPointerAcceleration(static_cast<int>(speed), kUnchanged, 0)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    return TRUE;
}

RECT VirtualScreen()
{
    // Starting from an empty rectangle is harmless, since UnionRect ignores empty ones. Monitors
    // spanning 0 to 1920 and -1280 to 0 give a left edge of -1280 and a width of 3200.
    RECT all {};
    for (const auto& monitor : Monitors())
        UnionRect(&all, &all, &monitor.bounds);
    return all;
}

}

// Chooses the monitor that shares the largest area with the rectangle, the earlier one on a tie.
// The flag matters only when there is no overlap at all.
HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags)
{
    if (!rect)
        return nullptr;
    auto monitors = Monitors();
    long long bestArea = 0;
    HMONITOR best = nullptr;
    RECT area = *rect;
    // An empty rectangle overlaps nothing, so it is widened to the single pixel at its top left
    // corner and can still find its monitor.
    if (IsRectEmpty(&area)) {
        area.right = area.left + 1;
        area.bottom = area.top + 1;
    }
    for (size_t i = 0; i < monitors.size(); ++i) {
        RECT overlap;
        if (!IntersectRect(&overlap, &monitors[i].bounds, &area))
            continue;
        // One factor is widened first, so the product is calculated in 64 bits.
        long long size = static_cast<long long>(overlap.right - overlap.left) * (overlap.bottom - overlap.top);
        if (size > bestArea) {
            bestArea = size;
            best = HandleOf(i);
        }
    }
    return best ? best : Fallback(monitors, flags, area);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
    RECT area { point.x, point.y, point.x + 1, point.y + 1 };
    return MonitorFromRect(&area, flags);
}

HMONITOR MonitorFromWindow(HWND handle, DWORD flags)
{
    RECT area;
    {
        auto lock = LockManager();
        Window* window = WindowManager::Get().Find(handle);
        // An unknown window has no place to measure from, so the nearest flag is treated like the
        // primary one here.
        if (!window)
            return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorFromPoint({ 0, 0 }, MONITOR_DEFAULTTOPRIMARY);
        // A minimised top-level window is judged by its normal rectangle, that is, by the monitor
        // it belongs to when restored.
        area = (window->style & WS_MINIMIZE) && !window->parent ? window->normal : ScreenWindowRect(window);
    }
    return MonitorFromRect(&area, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info)
{
    auto monitors = Monitors();
    // The caller has to fill in cbSize beforehand. The handle check must come before the indexing
    // below, where a null handle minus one would wrap around.
    if (!info || info->cbSize < sizeof(MONITORINFO) || !IsMonitorOf(monitor, monitors)) {
        SetLastError(info ? ERROR_INVALID_MONITOR_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto& description = monitors[reinterpret_cast<UINT_PTR>(monitor) - 1];
    info->rcMonitor = description.bounds;
    info->rcWork = description.workArea;
    info->dwFlags = description.primary ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

// Only the effective DPI is supported. The display has one value, so each valid monitor reports
// the same, and both axes are equal.
extern "C" HRESULT GetDpiForMonitor(HMONITOR monitor, MONITOR_DPI_TYPE type, UINT* dpiX, UINT* dpiY)
{
    if (type != MDT_EFFECTIVE_DPI || !dpiX || !dpiY)
        return E_INVALIDARG;
    auto display = WindowManager::Get().SharedDisplay();
    if (!IsMonitorOf(monitor, display->GetMonitors()))
        return E_INVALIDARG;
    *dpiX = *dpiY = static_cast<UINT>(display->GetDpi());
    return S_OK;
}

// Calls back for each monitor in list order until the callback returns zero; stopping early still
// counts as success. The list is fetched once, so the handles stay consistent throughout.
BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC callback, LPARAM parameter)
{
    if (!callback || dc) {
        // Clipping to a device context's visible region is not needed here.
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto monitors = Monitors();
    for (size_t i = 0; i < monitors.size(); ++i) {
        RECT area = monitors[i].bounds;
        // The callback gets only the part of the monitor inside the clip rectangle, and monitors
        // wholly outside it are skipped.
        if (clip && !IntersectRect(&area, &area, clip))
            continue;
        if (!callback(HandleOf(i), nullptr, &area, parameter))
            break;
    }
    return TRUE;
}

// Screen sizes and the monitor count follow the display; the other metrics are constants that do
// not scale with the DPI. An index not listed gives 0, which cannot be told from a real zero.
int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN: {
        RECT bounds = PrimaryBounds(false);
        return bounds.right - bounds.left;
    }
    case SM_CYSCREEN: {
        RECT bounds = PrimaryBounds(false);
        return bounds.bottom - bounds.top;
    }
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED: {
        RECT work = PrimaryBounds(true);
        return work.right - work.left;
    }
    case SM_CYFULLSCREEN: {
        RECT work = PrimaryBounds(true);
        // The height left for a client area under a caption: a work area 1040 high gives 1040 - 23
        // = 1017.
        return work.bottom - work.top - GetSystemMetrics(SM_CYCAPTION);
    }
    case SM_CYMAXIMIZED: {
        RECT work = PrimaryBounds(true);
        return work.bottom - work.top;
    }
    case SM_XVIRTUALSCREEN:
        return VirtualScreen().left;
    case SM_YVIRTUALSCREEN:
        return VirtualScreen().top;
    case SM_CXVIRTUALSCREEN: {
        RECT all = VirtualScreen();
        return all.right - all.left;
    }
    case SM_CYVIRTUALSCREEN: {
        RECT all = VirtualScreen();
        return all.bottom - all.top;
    }
    case SM_CMONITORS:
        return static_cast<int>(Monitors().size());
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 17;
    case SM_CYCAPTION:
        return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_MOUSEPRESENT:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}

// A query without a buffer leaves the switch and ends in the same invalid-parameter error as an
// unknown action. The last argument is ignored.
BOOL SystemParametersInfoW(UINT action, UINT uiParam, PVOID pvParam, UINT)
{
    switch (action) {
    case SPI_GETWORKAREA:
        if (!pvParam)
            break;
        *static_cast<RECT*>(pvParam) = PrimaryBounds(true);
        return TRUE;
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
        if (!pvParam)
            break;
        *static_cast<UINT*>(pvParam) = 4;
        return TRUE;
    case SPI_GETMOUSEHOVERTIME:
        if (!pvParam)
            break;
        *static_cast<UINT*>(pvParam) = 400;
        return TRUE;
    case SPI_GETWHEELSCROLLLINES:
        if (!pvParam)
            break;
        *static_cast<UINT*>(pvParam) = 3;
        return TRUE;
    case SPI_SETDOUBLECLICKTIME:
        return SetDoubleClickTime(uiParam);
    case SPI_SETMOUSESPEED:
        // The speed is the pointer value itself, not something it points to, so it must not be
        // dereferenced.
        return SetMouseSpeed(reinterpret_cast<UINT_PTR>(pvParam));
    case SPI_SETWHEELSCROLLLINES:
        // Each application chooses its own lines per wheel notch here: there is no setting to change.
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    case SPI_GETMOUSE:
    case SPI_SETMOUSE:
        // The screen's one pointer acceleration is the mouse speed: no thresholds or curve stand beside it.
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    default:
        break;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// A fixed palette. RGB puts red in the lowest byte, so the highlight colour (0, 120, 215) is
// 0x00D77800. Indexes without an entry come out black.
DWORD GetSysColor(int index)
{
    switch (index) {
    case COLOR_SCROLLBAR:
        return RGB(200, 200, 200);
    case COLOR_WINDOW:
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    case COLOR_BTNFACE:
        return RGB(240, 240, 240);
    case COLOR_HIGHLIGHT:
        return RGB(0, 120, 215);
    case COLOR_GRAYTEXT:
        return RGB(109, 109, 109);
    case COLOR_INFOBK:
        return RGB(255, 255, 225);
    default:
        return RGB(0, 0, 0);
    }
}
