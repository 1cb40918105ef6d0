/*
 * Checks the pixel-copying, blending, gradient and fill functions by drawing between small PixelDC
 * bitmaps and reading single pixels back. Pixels are written as 0xAARRGGBB, and Channel picks one
 * byte out of them by its bit position. The tests also pin down which calls must be refused, such
 * as unsupported raster operations or source areas outside the bitmap. One test looks up the blend
 * functions through the module functions instead of drawing.
 */
#include "platform/gdi/Gdi.h"

#include "GdiTestSupport.h"
#include "platform/module/Module.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <utility>

using gditest::Channel;
using gditest::PixelDC;

TEST(BlitTest, BitBltCopiesAndStretchBltScales)
{
    PixelDC source(4, 4);
    PixelDC target(8, 8);
    source.Fill(0xFF00FF00, 4);
    source.At(1, 1) = 0xFFFF0000;
    // Source (1, 1) lands on (2, 3) and source (2, 2) on (3, 4); the pixels left and right of the
    // 2x2 area must stay untouched.
    EXPECT_TRUE(BitBlt(target.dc(), 2, 3, 2, 2, source.dc(), 1, 1, SRCCOPY));
    EXPECT_EQ(target.At(2, 3), 0xFFFF0000u);
    EXPECT_EQ(target.At(3, 4), 0xFF00FF00u);
    EXPECT_EQ(target.At(1, 3), 0u);
    EXPECT_EQ(target.At(4, 3), 0u);

    // Scaling 2x2 to 8x8 turns each source pixel into a 4x4 block. (3, 3) is the last pixel of the
    // first block and (4, 4) the first of the diagonal one, so exact colours there rule out
    // smoothing.
    EXPECT_TRUE(StretchBlt(target.dc(), 0, 0, 8, 8, source.dc(), 1, 1, 2, 2, SRCCOPY));
    EXPECT_EQ(target.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(target.At(3, 3), 0xFFFF0000u);
    EXPECT_EQ(target.At(4, 4), 0xFF00FF00u);

    // WHITENESS reads no source, so a null source DC is fine here but not for SRCCOPY below.
    EXPECT_TRUE(BitBlt(target.dc(), 0, 0, 8, 1, nullptr, 0, 0, WHITENESS));
    EXPECT_EQ(target.At(7, 0), 0xFFFFFFFFu);
    EXPECT_FALSE(BitBlt(target.dc(), 0, 0, 2, 2, source.dc(), 0, 0, 0x00EE0086)); // SRCPAINT is not offered
    EXPECT_FALSE(BitBlt(target.dc(), 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
}

TEST(BlitTest, BitBltWithinOneSurfaceReadsTheOldPixels)
{
    PixelDC pixels(4, 1);
    for (int x = 0; x < 4; ++x)
        pixels.At(x, 0) = 0xFF000000u + x;
    // The areas overlap by two pixels. A plain left-to-right copy in place would spread the first
    // pixel over the whole row.
    EXPECT_TRUE(BitBlt(pixels.dc(), 1, 0, 3, 1, pixels.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(pixels.At(1, 0), 0xFF000000u);
    EXPECT_EQ(pixels.At(2, 0), 0xFF000001u);
    EXPECT_EQ(pixels.At(3, 0), 0xFF000002u);
}

TEST(BlitTest, WindowSizedBitmapsStartZeroedAndKeepEveryPixel)
{
    // Sizes on both sides of the block size that gets a mapping of its own, the largest not a
    // whole number of pages.
    for (const auto& [width, height] : { std::pair { 700, 700 }, std::pair { 1400, 788 }, std::pair { 1399, 789 } }) {
        // At 4 bytes a pixel these are 1960000, 4412800 and 4415244 bytes, against a limit of
        // 2097152.
        PixelDC source(width, height);
        PixelDC target(width, height);
        EXPECT_EQ(source.At(0, 0), 0u);
        // The last pixel lies at the very end of the block, where a wrongly trimmed mapping would
        // show.
        EXPECT_EQ(source.At(width - 1, height - 1), 0u);
        source.Fill(0xFF123456, height);
        source.At(width - 1, height - 1) = 0xFF654321;
        EXPECT_TRUE(BitBlt(target.dc(), 0, 0, width, height, source.dc(), 0, 0, SRCCOPY));
        EXPECT_EQ(target.At(0, 0), 0xFF123456u);
        EXPECT_EQ(target.At(width / 2, height / 2), 0xFF123456u);
        EXPECT_EQ(target.At(width - 1, height - 1), 0xFF654321u);
    }
}

TEST(BlitTest, AlphaBlendWithConstantAndPerPixelAlpha)
{
    PixelDC source(2, 1);
    PixelDC target(2, 1);
    source.At(0, 0) = 0xFFFFFFFF;
    source.At(1, 0) = 0x80800000; // premultiplied half-transparent red
    target.Fill(0xFF000000, 1);
    struct Case {
        BYTE constant;
        BYTE format;
        int expected0;
        int expectedRed1;
    };
    // Over black, a channel becomes its value times constant / 255: 255 * 102 / 255 = 102, and red
    // 128 * 102 / 255 is about 51.
    for (const Case& c : { Case { 255, AC_SRC_ALPHA, 255, 128 }, Case { 128, AC_SRC_ALPHA, 128, 64 },
             Case { 102, 0, 102, 51 }, Case { 0, AC_SRC_ALPHA, 0, 0 } }) {
        // Each case needs a fresh black target, or it would blend over the result of the one
        // before.
        target.Fill(0xFF000000, 1);
        EXPECT_TRUE(
            AlphaBlend(target.dc(), 0, 0, 2, 1, source.dc(), 0, 0, 2, 1, { AC_SRC_OVER, 0, c.constant, c.format }));
        EXPECT_NEAR(Channel(target.At(0, 0), 8), c.expected0, 1) << int(c.constant);
        EXPECT_NEAR(Channel(target.At(1, 0), 16), c.expectedRed1, 1) << int(c.constant);
        EXPECT_EQ(Channel(target.At(1, 0), 24), 255);
    }
    // Without per-pixel alpha, the source's alpha byte is ignored: half red at full weight.
    target.Fill(0xFF000000, 1);
    AlphaBlend(target.dc(), 0, 0, 2, 1, source.dc(), 0, 0, 2, 1, { AC_SRC_OVER, 0, 255, 0 });
    EXPECT_EQ(Channel(target.At(1, 0), 16), 128);
}

TEST(BlitTest, AlphaBlendRefusesSourceOutsideItsSurface)
{
    PixelDC source(2, 2);
    PixelDC target(4, 4);
    const BLENDFUNCTION blend { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    // Columns 1 to 2 are asked for, but the source ends at column 1.
    EXPECT_FALSE(AlphaBlend(target.dc(), 0, 0, 2, 2, source.dc(), 1, 0, 2, 2, blend));
    EXPECT_FALSE(AlphaBlend(target.dc(), 0, 0, 2, 2, source.dc(), -1, 0, 2, 2, blend));
    EXPECT_FALSE(AlphaBlend(target.dc(), 0, 0, -2, 2, source.dc(), 0, 0, 2, 2, blend));
    // The first field is the blend operation, and 1 is not AC_SRC_OVER.
    EXPECT_FALSE(AlphaBlend(target.dc(), 0, 0, 2, 2, source.dc(), 0, 0, 2, 2, { 1, 0, 255, 0 }));
    // Source and target sizes may differ as long as the source area fits.
    EXPECT_TRUE(AlphaBlend(target.dc(), 0, 0, 4, 4, source.dc(), 0, 0, 2, 2, blend));
}

TEST(BlitTest, GradientFillRunsFromTheFirstVertexToTheSecond)
{
    PixelDC pixels(100, 10);
    // Vertex colours have 16 bits a channel, so 0xFF00 is a full 255 in the high byte: red at the
    // top left, blue at the bottom right.
    TRIVERTEX vertices[2] = { { 0, 0, 0xFF00, 0, 0, 0xFF00 }, { 100, 10, 0, 0, 0xFF00, 0xFF00 } };
    GRADIENT_RECT rect { 0, 1 };
    ASSERT_TRUE(GradientFill(pixels.dc(), vertices, 2, &rect, 1, GRADIENT_FILL_RECT_H));
    // Colours are taken at pixel centres: the first of 100 columns is 0.5% along, which leaves red
    // at about 254.
    EXPECT_NEAR(Channel(pixels.At(0, 5), 16), 254, 2);
    EXPECT_NEAR(Channel(pixels.At(99, 5), 0), 254, 2);
    EXPECT_NEAR(Channel(pixels.At(50, 5), 16), 127, 2);
    EXPECT_EQ(Channel(pixels.At(50, 5), 24), 255);

    ASSERT_TRUE(GradientFill(pixels.dc(), vertices, 2, &rect, 1, GRADIENT_FILL_RECT_V));
    // Over 10 rows the first centre is already 5% along: 255 * 0.95 is about 242.
    EXPECT_NEAR(Channel(pixels.At(50, 0), 16), 242, 2);
    EXPECT_NEAR(Channel(pixels.At(50, 9), 0), 242, 2);

    // Index 2 is past the end of the two vertices.
    GRADIENT_RECT bad { 0, 2 };
    EXPECT_FALSE(GradientFill(pixels.dc(), vertices, 2, &bad, 1, GRADIENT_FILL_RECT_H));
    EXPECT_FALSE(GradientFill(pixels.dc(), vertices, 2, &rect, 1, 2)); // triangles are not offered
}

TEST(BlitTest, BlendFunctionsAreFoundByNameAsMsimg32Exports)
{
    HMODULE msimg32 = GetModuleHandleW(L"msimg32.dll");
    ASSERT_NE(msimg32, nullptr);
    // The lookup ignores case and does without the extension.
    EXPECT_EQ(GetModuleHandleW(L"MSIMG32"), msimg32);
    EXPECT_EQ(GetProcAddress(msimg32, "AlphaBlend"), reinterpret_cast<FARPROC>(&AlphaBlend));
    EXPECT_EQ(GetProcAddress(msimg32, "GradientFill"), reinterpret_cast<FARPROC>(&GradientFill));
    EXPECT_EQ(GetProcAddress(msimg32, "TransparentBlt"), nullptr);
}

TEST(BlitTest, FillRectUsesTheBrushAndIgnoresEmptyRectangles)
{
    PixelDC pixels(4, 4);
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    RECT rect { 1, 1, 3, 3 };
    EXPECT_TRUE(FillRect(pixels.dc(), &rect, brush));
    // RGB(10, 20, 30) is 0x0A, 0x14, 0x1E, written with full alpha.
    EXPECT_EQ(pixels.At(1, 1), 0xFF0A141Eu);
    // The right and bottom edges are exclusive.
    EXPECT_EQ(pixels.At(3, 3), 0u);
    // Right before left makes the rectangle empty: the call succeeds without drawing, so (1, 1)
    // keeps its colour further down.
    RECT empty { 3, 3, 1, 1 };
    EXPECT_TRUE(FillRect(pixels.dc(), &empty, brush));
    EXPECT_TRUE(FillRect(pixels.dc(), &rect, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))));
    EXPECT_EQ(pixels.At(1, 1), 0xFF0A141Eu);
    EXPECT_FALSE(FillRect(pixels.dc(), &rect, nullptr));
    DeleteObject(brush);
}
