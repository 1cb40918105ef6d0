// GoogleTest comes before the X headers, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "platform/display/x11/AlphaShape.h"

#include <vector>

using platform::Framebuffer;
using platform::x11::ShapeRule;
using platform::x11::VisibleRuns;

namespace {

// '#' opaque, '+' half covered, '-' faint, '.' transparent, 'k' opaque in the key colour (magenta).
constexpr COLORREF Magenta = 0x00FF00FF;

// A picture drawn from text, four bytes a pixel with alpha last. The framebuffer points into the
// pixels vector, so it is usable only while this Image lives. There must be a row for each line of
// the height, each at least as long as the width.
struct Image {
    Image(int width, int height, std::vector<const char*> rows)
        : pixels(static_cast<size_t>(width) * height * 4, 0)
    {
        framebuffer = { pixels.data(), width, height, width * 4 };
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                BYTE* pixel = &pixels[(y * width + x) * 4];
                char c = rows[y][x];
                // 0x80 and 0x7F lie on either side of half coverage, so the tests pin down the
                // exact threshold.
                pixel[3] = c == '#' || c == 'k' ? 0xFF : c == '+' ? 0x80 : c == '-' ? 0x7F : 0;
                pixel[0] = pixel[2] = c == 'k' ? 0xFF : 0x20; // blue and red
                pixel[1] = c == 'k' ? 0x00 : 0x20;
            }
        }
    }
    std::vector<BYTE> pixels;
    Framebuffer framebuffer;
};

// A run without its height, which SpansOf checks to be 1.
struct Span {
    short x, y;
    unsigned short width;
};

std::vector<Span> SpansOf(const Framebuffer& framebuffer, const ShapeRule& rule)
{
    std::vector<Span> runs;
    for (auto& rect : VisibleRuns(framebuffer, rule)) {
        EXPECT_EQ(rect.height, 1);
        runs.push_back({ rect.x, rect.y, rect.width });
    }
    return runs;
}

// EXPECT_EQ on vectors of spans needs this comparison.
bool operator==(const Span& a, const Span& b) { return a.x == b.x && a.y == b.y && a.width == b.width; }

}

TEST(AlphaShape, VisiblePixelsOfEachRowBecomeRectangles)
{
    Image image(6, 3,
        {
            "..##..",
            "#+..kk",
            "k-....",
        });
    struct Case {
        const char* name;
        ShapeRule rule;
        std::vector<Span> runs;
    };
    // In the middle row, "#+..kk", alpha alone keeps x 0 to 1 and 4 to 5, since the key colour is
    // opaque. The key alone keeps x 0 to 3, transparent pixels included. Both together keep only x
    // 0 to 1, and the last row vanishes: its k is keyed out and its other pixels are too faint.
    const Case cases[] = {
        // Pixels covered half or more stay inside an alpha outline; fainter ones fall outside.
        { "alpha", { true, false, 0 }, { { 2, 0, 2 }, { 0, 1, 2 }, { 4, 1, 2 }, { 0, 2, 1 } } },
        { "colour key", { false, true, Magenta }, { { 0, 0, 6 }, { 0, 1, 4 }, { 1, 2, 5 } } },
        { "both", { true, true, Magenta }, { { 2, 0, 2 }, { 0, 1, 2 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpansOf(image.framebuffer, c.rule), c.runs);
    }
}

TEST(AlphaShape, EmptyAndTransparentImagesHaveNoOutline)
{
    Image clear(4, 2, { "....", "...." });
    EXPECT_TRUE(VisibleRuns(clear.framebuffer, { true, false, 0 }).empty());
    // A default Framebuffer has to be accepted as well and give no runs.
    EXPECT_TRUE(VisibleRuns(Framebuffer {}, { true, false, 0 }).empty());
}

TEST(AlphaShape, RowsAreReadWithTheirStride)
{
    // Two pixels take 8 bytes, but each row takes 16. Reading the rows as if packed would start
    // the second at byte 8 and miss its opaque pixel, whose alpha is byte 19.
    std::vector<BYTE> pixels(2 * 16, 0);
    Framebuffer framebuffer { pixels.data(), 2, 2, 16 };
    pixels[0 * 16 + 1 * 4 + 3] = 0xFF;
    pixels[1 * 16 + 0 * 4 + 3] = 0xFF;
    pixels[1 * 16 + 3 * 4 + 3] = 0xFF; // padding beyond the width
    std::vector<Span> expected { { 1, 0, 1 }, { 0, 1, 1 } };
    EXPECT_EQ(SpansOf(framebuffer, { true, false, 0 }), expected);
}
