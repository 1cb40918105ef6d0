#include "platform/display/x11/AlphaShape.h"

namespace platform::x11 {

namespace {

    // Without a compositor nothing blends a smoothed edge with what lies beneath: a pixel covered less than half
    // shows the desktop, not its own colour darkened towards black.
    constexpr BYTE kHalfCovered = 0x80;

}

std::vector<XRectangle> VisibleRuns(const Framebuffer& framebuffer, const ShapeRule& rule)
{
    std::vector<XRectangle> runs;
    if (!framebuffer.pixels || framebuffer.width <= 0 || framebuffer.height <= 0)
        return runs;
    const BYTE keyRed = rule.colorKey & 0xFF;
    const BYTE keyGreen = (rule.colorKey >> 8) & 0xFF;
    const BYTE keyBlue = (rule.colorKey >> 16) & 0xFF;
    // Pixels are stored blue, green, red, alpha.
    auto visible = [&](const BYTE* pixel) {
        if (rule.byAlpha && pixel[3] < kHalfCovered)
            return false;
        return !(rule.byColorKey && pixel[0] == keyBlue && pixel[1] == keyGreen && pixel[2] == keyRed);
    };
    for (int y = 0; y < framebuffer.height; ++y) {
        const BYTE* row = framebuffer.pixels + static_cast<size_t>(y) * framebuffer.stride;
        int x = 0;
        while (x < framebuffer.width) {
            while (x < framebuffer.width && !visible(row + x * 4))
                ++x;
            int start = x;
            while (x < framebuffer.width && visible(row + x * 4))
                ++x;
            if (x > start) {
                runs.push_back(
                    { static_cast<short>(start), static_cast<short>(y), static_cast<unsigned short>(x - start), 1 });
            }
        }
    }
    return runs;
}

}
