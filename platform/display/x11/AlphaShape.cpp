#include "platform/display/x11/AlphaShape.h"

namespace platform::x11 {

std::vector<XRectangle> OpaqueRuns(const Framebuffer& framebuffer)
{
    std::vector<XRectangle> runs;
    if (!framebuffer.pixels || framebuffer.width <= 0 || framebuffer.height <= 0)
        return runs;
    for (int y = 0; y < framebuffer.height; ++y) {
        const BYTE* row = framebuffer.pixels + static_cast<size_t>(y) * framebuffer.stride;
        int x = 0;
        while (x < framebuffer.width) {
            while (x < framebuffer.width && row[x * 4 + 3] == 0)
                ++x;
            int start = x;
            while (x < framebuffer.width && row[x * 4 + 3] != 0)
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
