// Process DPI awareness. The layer never scales a window for the process: every window is drawn at the
// display's own pixels, which is what an aware process asks for, so making a process aware always works.
#include "platform/window/DpiAwareness.h"

#include <atomic>

namespace {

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
