/*
 * Decides from the primary screen's size, and on one size also from the monitor's DPI, whether the
 * process declares itself DPI aware. ApplyDpiAwareness gathers the facts and acts, while
 * ChooseDpiAwareness only computes, so the rule can be tried with plain numbers.
 */
#include "app/window/DpiAwarenessChoice.h"

#include "platform/module/Module.h"
#include "platform/window/DpiAwareness.h"
#include "platform/window/ShellScaling.h"
#include "platform/window/WinUser.h"

#include <cstdio>

namespace {

constexpr int kSmallWidth = 1400;
constexpr int kSmallHeight = 800;
constexpr int kDefaultDpi = 96;
// 150 %, 175 % and 200 %.
constexpr int kAwareDpis[] = { 144, 168, 192 };

using GetDpiForMonitorFunction = decltype(&GetDpiForMonitor);

// The effective DPI of the monitor, nothing when the query failed; the default when it cannot be asked.
std::optional<int> MonitorDpi(HMONITOR monitor, bool& failed)
{
    failed = false;
    HMODULE library = LoadLibraryW(L"Shcore.dll");
    // Without the library or its function the query counts as answered with 96, not as failed, so
    // nothing is reported.
    if (!library)
        return kDefaultDpi;
    auto query = reinterpret_cast<GetDpiForMonitorFunction>(GetProcAddress(library, "GetDpiForMonitor"));
    if (!query)
        return kDefaultDpi;
    UINT dpiX = kDefaultDpi;
    UINT dpiY = kDefaultDpi;
    if (query(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY) != S_OK) {
        failed = true;
        return std::nullopt;
    }
    return static_cast<int>(dpiX);
}

}

bool ChooseDpiAwareness(int screenWidth, int screenHeight, std::optional<int> monitorDpi)
{
    // Either side being short is enough, and the DPI is not looked at: 1366 x 768 gives true, 1400
    // x 800 goes on.
    if (screenWidth < kSmallWidth || screenHeight < kSmallHeight)
        return true;
    if (screenWidth != 1920 || screenHeight != 1080 || !monitorDpi)
        return false;
    // Only exact matches count: 120 DPI gives false, 144 gives true.
    for (int dpi : kAwareDpis) {
        if (*monitorDpi == dpi)
            return true;
    }
    return false;
}

void ApplyDpiAwareness()
{
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    std::optional<int> dpi;
    // The choice uses the DPI at this size only, so other screens skip the query.
    if (width == 1920 && height == 1080) {
        if (HMONITOR monitor = MonitorFromPoint(POINT { 1, 1 }, MONITOR_DEFAULTTONEAREST)) {
            bool failed = false;
            dpi = MonitorDpi(monitor, failed);
            if (failed)
                std::fputs("GetDpiForMonitor failed\n", stderr);
        }
    }
    if (ChooseDpiAwareness(width, height, dpi))
        SetProcessDPIAware();
}
