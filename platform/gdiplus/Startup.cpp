/*
 * Keeps one atomic count of GDI+ startups, which GdiplusRunning reduces to a yes or no.
 */
#include "platform/gdiplus/GdiplusTypes.h"

#include <atomic>

namespace {
std::atomic<int> startups { 0 };
std::atomic<ULONG_PTR> nextToken { 1 };
}

namespace Gdiplus {

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output)
{
    if (!token || !input)
        return InvalidParameter;
    if (input->GdiplusVersion != 1)
        return UnsupportedGdiplusVersion;
    if (output)
        *output = GdiplusStartupOutput();
    *token = nextToken++;
    ++startups;
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token)
{
    if (token == 0)
        return;
    int current = startups.load();
    // A failed exchange reloads current, so concurrent shutdowns each take off one, and a surplus
    // shutdown stops at 0 instead of making the count negative.
    while (current > 0 && !startups.compare_exchange_weak(current, current - 1)) { }
}

}

namespace platform {
bool GdiplusRunning() { return startups.load() > 0; }
}
