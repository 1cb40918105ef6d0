/*
 * Tests drawing onto bitmaps and a device context by reading single pixels back. The cases cover
 * scaled and clipped image copies, how a failure is kept and reported, blending against clearing,
 * refused settings and dotted pens. New bitmaps are expected to be fully transparent, so a pixel
 * value of 0 means that nothing was drawn there.
 */
#include "GdiplusTestSupport.h"
#include "platform/gdi/Gdi.h"

#include <memory>
#include <string>

using namespace Gdiplus;

namespace {

ARGB PixelOf(const Bitmap& bitmap, INT x, INT y)
{
    Color color;
    EXPECT_EQ(bitmap.GetPixel(x, y, &color), Ok);
    return color.GetValue();
}

class GraphicsTest : public GdiplusTest { };

TEST_F(GraphicsTest, DrawImageCopiesTheSourceRectangleScaled)
{
    Bitmap strip(8, 2);
    // Columns 0 to 3 are red and 4 to 7 blue, which makes two frames, each 4 wide.
    for (INT x = 0; x < 8; ++x)
        for (INT y = 0; y < 2; ++y)
            strip.SetPixel(x, y, Color(x < 4 ? 0xFFFF0000 : 0xFF0000FF));
    Bitmap target(8, 8);
    Graphics graphics(&target);
    // The second frame of a two-frame strip, stretched.
    EXPECT_EQ(graphics.DrawImage(&strip, Rect(0, 0, 8, 4), 4, 0, 4, 2, UnitPixel), Ok);
    EXPECT_EQ(PixelOf(target, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(PixelOf(target, 7, 3), 0xFF0000FFu);
    EXPECT_EQ(PixelOf(target, 0, 4), 0u);
    // Unscaled at (2, 5), the red half covers columns 2 to 5 and the blue half starts at 6; what
    // passes the target's right edge is cut off.
    EXPECT_EQ(graphics.DrawImage(&strip, 2, 5), Ok);
    EXPECT_EQ(PixelOf(target, 2, 5), 0xFFFF0000u);
    EXPECT_EQ(PixelOf(target, 7, 6), 0xFF0000FFu);
    // A source beyond the image's edge draws only what exists.
    Bitmap clipped(8, 2);
    Graphics second(&clipped);
    // Source columns 6 to 9 are asked for but the strip ends at 7, so only target columns 0 and 1
    // are filled. The two existing columns must not be stretched over all four.
    EXPECT_EQ(second.DrawImage(&strip, Rect(0, 0, 4, 2), 6, 0, 4, 2, UnitPixel), Ok);
    EXPECT_EQ(PixelOf(clipped, 1, 0), 0xFF0000FFu);
    EXPECT_EQ(PixelOf(clipped, 2, 0), 0u);
}

TEST_F(GraphicsTest, FailuresAreRecordedAndReportedOnce)
{
    Bitmap target(4, 4);
    Graphics graphics(&target);
    SolidBrush brush(Color(255, 0, 255, 0));
    EXPECT_EQ(graphics.DrawImage(nullptr, Rect(0, 0, 2, 2), 0, 0, 2, 2, UnitPixel), InvalidParameter);
    EXPECT_EQ(graphics.FillRectangle(&brush, 0, 0, 2, 2), Ok); // a later success keeps the failure
    // Reading the status hands out the stored failure and resets it, so the second read gives Ok.
    EXPECT_EQ(graphics.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(graphics.GetLastStatus(), Ok);
    EXPECT_EQ(PixelOf(target, 1, 1), 0xFF00FF00u);

    Graphics broken(static_cast<Image*>(nullptr));
    EXPECT_EQ(broken.GetLastStatus(), InvalidParameter);
    // Reading the status does not mend an object without a target: the fill after it fails again.
    EXPECT_EQ(broken.FillRectangle(&brush, 0, 0, 1, 1), InvalidParameter);
    EXPECT_EQ(graphics.FillRectangle(nullptr, 0, 0, 1, 1), InvalidParameter);
}

TEST_F(GraphicsTest, TranslucentFillBlendsAndClearReplaces)
{
    Bitmap target(2, 1);
    Graphics graphics(&target);
    graphics.Clear(Color(255, 0, 0, 0));
    SolidBrush halfRed(Color(0x80, 255, 0, 0));
    graphics.FillRectangle(&halfRed, 0, 0, 1, 1);
    Color color;
    target.GetPixel(0, 0, &color);
    EXPECT_EQ(color.GetA(), 255);
    // Alpha 0x80 is 128 of 255, so full red over opaque black leaves about 128 of red.
    EXPECT_NEAR(color.GetR(), 128, 1);
    graphics.Clear(Color(0x40, 0, 0, 255));
    target.GetPixel(1, 0, &color);
    // Blending over the opaque pixel would have left alpha at 255; 0x40 shows that Clear
    // overwrites.
    EXPECT_EQ(color.GetA(), 0x40);
    EXPECT_NEAR(color.GetB(), 255, 2);
}

TEST_F(GraphicsTest, GraphicsOnADcDrawsIntoItsBitmap)
{
    BITMAPINFO info {};
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), 4, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(dc, dib);
    {
        // The inner block ends the Graphics before the bits are read and the DC is taken apart.
        Graphics graphics(dc);
        EXPECT_EQ(graphics.GetLastStatus(), Ok);
        SolidBrush blue(Color(255, 0, 0, 255));
        EXPECT_EQ(graphics.FillRectangle(&blue, 1, 1, 2, 2), Ok);
    }
    const auto* pixels = static_cast<const DWORD*>(bits);
    // The height is positive, so rows are stored bottom-up. The 2 by 2 fill sits in the middle of
    // the 4 by 4 bitmap, so row 1 is filled counted from either end.
    EXPECT_EQ(pixels[1 * 4 + 1], 0xFF0000FFu);
    EXPECT_EQ(pixels[0], 0u);
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    SelectObject(dc, previous);
    DeleteObject(dib);
    DeleteDC(dc);
    Graphics none(static_cast<HDC>(nullptr));
    EXPECT_EQ(none.GetLastStatus(), InvalidParameter);
}

TEST_F(GraphicsTest, RenderingSettingsRefuseUnknownValues)
{
    Bitmap target(1, 1);
    Graphics graphics(&target);
    EXPECT_EQ(graphics.SetSmoothingMode(SmoothingModeHighQuality), Ok);
    EXPECT_EQ(graphics.GetSmoothingMode(), SmoothingModeHighQuality);
    EXPECT_EQ(graphics.SetTextRenderingHint(TextRenderingHintClearTypeGridFit), Ok);
    EXPECT_EQ(graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic), Ok);
    EXPECT_EQ(graphics.SetSmoothingMode(static_cast<SmoothingMode>(42)), InvalidParameter);
    // A refused value leaves the earlier mode in force, although the failure is recorded.
    EXPECT_EQ(graphics.GetSmoothingMode(), SmoothingModeHighQuality);
    EXPECT_EQ(graphics.GetLastStatus(), InvalidParameter);
}

TEST_F(GraphicsTest, DottedPenLeavesEveryOtherPixelOfAnOutline)
{
    Bitmap target(12, 6);
    Graphics graphics(&target);
    Pen pen(Color(0xFF00FF00));
    EXPECT_EQ(pen.SetDashStyle(static_cast<DashStyle>(9)), InvalidParameter);
    EXPECT_EQ(pen.SetDashStyle(DashStyleDot), Ok);
    std::unique_ptr<Pen> copy(pen.Clone());
    EXPECT_EQ(copy->GetDashStyle(), DashStyleDot);
    // Dots and gaps are as long as the pen is wide, here one pixel, so columns 0, 2, 4, 6 and 8 of
    // the top edge are inked.
    EXPECT_EQ(graphics.DrawRectangle(&pen, 0, 0, 10, 4), Ok);
    std::string top;
    for (INT x = 0; x < 10; ++x)
        top += PixelOf(target, x, 0) == 0xFF00FF00u ? '#' : '.';
    EXPECT_EQ(top, "#.#.#.#.#.");
    EXPECT_EQ(PixelOf(target, 5, 2), 0u) << "inside stays empty";

    Pen solid(Color(0xFF0000FF));
    EXPECT_EQ(graphics.DrawLine(&solid, 0, 5, 12, 5), Ok);
    // The shift leaves only alpha, so two neighbours are compared for equal coverage, whatever its
    // value.
    EXPECT_EQ(PixelOf(target, 1, 5) >> 24, PixelOf(target, 2, 5) >> 24) << "a solid pen has no gaps";
}

}
