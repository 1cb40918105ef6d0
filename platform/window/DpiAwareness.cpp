// Process DPI awareness. The layer never scales a window for the process: every window is drawn at the
// display's own pixels, which is what an aware process asks for, so making a process aware always works.
// What awareness changes is the DPI the process is told: an unaware process is told 100 %, as it would
// be on a system that scales it.
#include "platform/window/DpiAwareness.h"

#include "platform/window/WindowManager.h"

#include <atomic>

namespace {

constexpr int kUnawareDpi = 96;

std::atomic<bool>& ProcessAware()
{
    static std::atomic<bool> aware { false };
    return aware;
}

}

BOOL SetProcessDPIAware()
{
    ProcessAware() = true;
    return TRUE;
}

BOOL IsProcessDPIAware() { return ProcessAware() ? TRUE : FALSE; }

namespace platform {

int ProcessDpi()
{
    if (!ProcessAware())
        return kUnawareDpi;
    return window::WindowManager::Get().SharedDisplay()->GetDpi();
}

}
