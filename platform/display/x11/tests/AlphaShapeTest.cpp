// GoogleTest comes before the X headers, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "platform/display/x11/AlphaShape.h"

#include <vector>

using platform::Framebuffer;
using platform::x11::OpaqueRuns;

namespace {

struct Image {
    Image(int width, int height, std::vector<const char*> rows)
        : pixels(static_cast<size_t>(width) * height * 4, 0)
    {
        framebuffer = { pixels.data(), width, height, width * 4 };
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                pixels[(y * width + x) * 4 + 3] = rows[y][x] == '#' ? 0xFF : rows[y][x] == '+' ? 0x40 : 0;
        }
    }
    std::vector<BYTE> pixels;
    Framebuffer framebuffer;
};

}

TEST(AlphaShape, EveryRunOfVisiblePixelsBecomesARectangle)
{
    Image image(6, 3,
        {
            "..##..",
            "#+..##",
            "......",
        });
    auto runs = OpaqueRuns(image.framebuffer);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].x, 2);
    EXPECT_EQ(runs[0].y, 0);
    EXPECT_EQ(runs[0].width, 2);
    EXPECT_EQ(runs[1].x, 0);
    EXPECT_EQ(runs[1].y, 1);
    EXPECT_EQ(runs[1].width, 2); // partly transparent pixels stay inside the outline
    EXPECT_EQ(runs[2].x, 4);
    EXPECT_EQ(runs[2].width, 2);
    for (auto& run : runs)
        EXPECT_EQ(run.height, 1);
}

TEST(AlphaShape, EmptyAndTransparentImagesHaveNoOutline)
{
    Image clear(4, 2, { "....", "...." });
    EXPECT_TRUE(OpaqueRuns(clear.framebuffer).empty());
    EXPECT_TRUE(OpaqueRuns(Framebuffer {}).empty());
}

TEST(AlphaShape, RowsAreReadWithTheirStride)
{
    std::vector<BYTE> pixels(2 * 16, 0);
    Framebuffer framebuffer { pixels.data(), 2, 2, 16 };
    pixels[0 * 16 + 1 * 4 + 3] = 0xFF;
    pixels[1 * 16 + 0 * 4 + 3] = 0xFF;
    pixels[1 * 16 + 3 * 4 + 3] = 0xFF; // padding beyond the width
    auto runs = OpaqueRuns(framebuffer);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].x, 1);
    EXPECT_EQ(runs[1].x, 0);
    EXPECT_EQ(runs[1].width, 1);
}
