/*
 * Checks the drawing helpers by painting onto small canvases in memory and reading single pixels
 * back. Canvas pixels are 32-bit ARGB and start at 0, so a pixel that is still 0 was not touched.
 * The expected values are worked out from each helper's arithmetic, compared exactly where the
 * numbers are fixed and with a small tolerance where rounding may differ. Text sizes, the bytes of
 * a saved bitmap and the state left in a device context are checked the same way.
 */
#include "ui/core/MRender.h"

#include "RenderTestSupport.h"
#include "platform/module/Module.h"
#include "ui/core/SoftwareBlend.h"
#include "ui/core/TextBoundsRounding.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

using DUI::MRender;
using rendertest::Canvas;
using rendertest::Channel;

namespace {

class MRenderTest : public rendertest::GdiplusFixture { };

// A 12 × 12 image whose nine parts (corner 4) have their own colours, as the second frame of a strip.
std::unique_ptr<Gdiplus::Bitmap> NinePartStrip()
{
    auto strip = std::make_unique<Gdiplus::Bitmap>(24, 12);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 24; ++x) {
            if (x < 12) {
                // The first frame is plain grey, which none of the nine parts is, so drawing from
                // the wrong frame shows at once.
                strip->SetPixel(x, y, Gdiplus::Color(0xFF808080));
                continue;
            }
            const int column = (x - 12) < 4 ? 0 : (x - 12) < 8 ? 1 : 2;
            const int row = y < 4 ? 0 : y < 8 ? 1 : 2;
            // The parts are numbered 1 to 9 and the number times 0x1C is the red value. The
            // largest, 9 * 28 = 252, still fits into the byte.
            strip->SetPixel(x, y, Gdiplus::Color(0xFF000000 | ((column * 3 + row + 1) * 0x1C0000) | 0x40));
        }
    }
    return strip;
}

// Must stay the same formula as in NinePartStrip: part (0, 0) is 0xFF1C0040 and part (2, 2) is
// 0xFFFC0040.
std::uint32_t PartColour(int column, int row) { return 0xFF000000 | ((column * 3 + row + 1) * 0x1C0000) | 0x40; }

TEST_F(MRenderTest, NineSliceSlicesLandWhereTheTableSays)
{
    auto strip = NinePartStrip();
    Canvas canvas(80, 60);
    {
        Gdiplus::Graphics graphics(canvas.dc());
        // Destination L, T, R, B = 10, 10, 50, 40; frame 1 of the strip; corner 4.
        MRender::DrawImageFrame(graphics, strip.get(), CRect(10, 10, 50, 40), 12, 0, 12, 12, 4);
        EXPECT_EQ(graphics.GetLastStatus(), Gdiplus::Ok);
    }
    struct Probe {
        int x, y, column, row;
    };
    // The corners keep their 4 pixels: columns split at 14 and 46, rows at 14 and 36. The probes
    // sit on both sides of these borders, where a slice that is off by one would show.
    const Probe probes[] = {
        { 10, 10, 0, 0 },
        { 13, 13, 0, 0 },
        { 10, 14, 0, 1 },
        { 13, 35, 0, 1 },
        { 10, 36, 0, 2 },
        { 13, 39, 0, 2 },
        { 14, 10, 1, 0 },
        { 45, 13, 1, 0 },
        { 46, 10, 2, 0 },
        { 49, 13, 2, 0 },
        { 46, 14, 2, 1 },
        { 49, 35, 2, 1 },
        { 46, 36, 2, 2 },
        { 49, 39, 2, 2 },
        { 14, 39, 1, 2 },
        { 45, 36, 1, 2 },
        { 14, 14, 1, 1 },
        { 45, 35, 1, 1 },
    };
    for (const Probe& p : probes)
        EXPECT_EQ(canvas.At(p.x, p.y), PartColour(p.column, p.row)) << p.x << "," << p.y;
    // One pixel beyond the left, right, top and bottom edges; right and bottom are exclusive.
    for (const auto& [x, y] : { std::pair { 9, 10 }, { 50, 20 }, { 20, 9 }, { 20, 40 } })
        EXPECT_EQ(canvas.At(x, y), 0u) << x << "," << y;
}

TEST_F(MRenderTest, NineSliceWithFourMarginsKeepsEachMarginUnscaled)
{
    auto strip = NinePartStrip();
    Canvas canvas(80, 60);
    Gdiplus::Graphics graphics(canvas.dc());
    // Margins 4, 4, 4, 4 from the strip, drawn as (l, t, r, b) = (4, 4, 4, 4) at a wide destination.
    MRender::DrawImageFrameMID(graphics, strip.get(), CRect(0, 0, 70, 20), 12, 0, 12, 12, 4, 4, 4, 4);
    EXPECT_EQ(canvas.At(3, 3), PartColour(0, 0));
    EXPECT_EQ(canvas.At(4, 3), PartColour(1, 0));
    EXPECT_EQ(canvas.At(65, 3), PartColour(1, 0));
    EXPECT_EQ(canvas.At(66, 16), PartColour(2, 2));
    EXPECT_EQ(canvas.At(35, 10), PartColour(1, 1));

    // Too narrow for two corners: negative middle sizes are passed on and nothing breaks.
    Canvas narrow(10, 10);
    Gdiplus::Graphics small(narrow.dc());
    // Two corners of 4 in a width of 6 leave -2 for the middle.
    MRender::DrawImageFrame(small, strip.get(), CRect(0, 0, 6, 6), 12, 0, 12, 12, 4);
    MRender::DrawImageFrame(small, nullptr, CRect(0, 0, 6, 6), 0, 0, 12, 12, 4);
    EXPECT_EQ(small.GetLastStatus(), Gdiplus::InvalidParameter);
}

TEST_F(MRenderTest, VerticalTransitionOpacities)
{
    struct Case {
        int first;
        int last;
        std::vector<int> opacities;
        int result;
    };
    const Case cases[] = {
        { 0, 100, { 255, 229, 204, 178, 153, 127, 102, 76, 51, 25 }, 25 },
        { 100, 0, { 0, 25, 51, 76, 102, 127, 153, 178, 204, 229 }, 229 },
        { 0, 0, { 255, 255, 255, 255, 255, 255, 255, 255, 255, 255 }, 255 },
    };
    for (const Case& c : cases) {
        Canvas source(6, 10);
        Canvas dest(6, 10);
        // White over black makes the channel value equal to the opacity.
        source.Fill(0xFFFFFFFF);
        dest.Fill(0xFF000000);
        const int result = MRender::DrawVerticalTransition(
            dest.dc(), source.dc(), CRect(0, 0, 6, 10), CRect(0, 0, 6, 10), c.first, c.last);
        EXPECT_EQ(result, c.result);
        for (int line = 0; line < 10; ++line)
            EXPECT_NEAR(Channel(dest.At(3, line), 8), c.opacities[line], 1)
                << c.first << "→" << c.last << " line " << line;
    }
    Canvas source(4, 4);
    Canvas dest(4, 4);
    // A source rectangle without height has no lines to fade, and the answer is full opacity.
    EXPECT_EQ(
        MRender::DrawVerticalTransition(dest.dc(), source.dc(), CRect(0, 0, 4, 0), CRect(0, 0, 4, 4), 0, 100), 255);
}

TEST_F(MRenderTest, HorizontalTransitionAndCornerFade)
{
    Canvas source(10, 4);
    Canvas dest(10, 4);
    source.Fill(0xFFFFFFFF);
    dest.Fill(0xFF000000);
    EXPECT_EQ(
        MRender::DrawHorizontalTransition(dest.dc(), source.dc(), CRect(0, 0, 10, 4), CRect(0, 0, 10, 4), 0, 100), 25);
    EXPECT_NEAR(Channel(dest.At(1, 2), 0), 229, 1);
    EXPECT_NEAR(Channel(dest.At(9, 0), 0), 25, 1);

    Canvas corner(20, 20);
    Canvas white(20, 20);
    white.Fill(0xFFFFFFFF);
    corner.Fill(0xFF000000);
    // The rectangle starts at (100, 100) but the drawing lands on a canvas of 20 × 20: its size is
    // what places the square of 10 in the lower right corner, from (10, 10) on.
    MRender::DrawRightBottomTransition(corner.dc(), white.dc(), CRect(100, 100, 120, 120), 10, 0x123456);
    EXPECT_EQ(Channel(corner.At(10, 10), 16), 255); // distance 0: opaque
    EXPECT_NEAR(Channel(corner.At(13, 14), 16), 127, 1); // distance 5: 255 − 5 × 25.5
    EXPECT_EQ(Channel(corner.At(19, 19), 16), 0); // beyond distance 10
    EXPECT_EQ(Channel(corner.At(9, 9), 16), 0); // outside the square
}

TEST_F(MRenderTest, SoftAlphaBlendArithmetic)
{
    Canvas source(2, 1);
    Canvas dest(2, 1);
    source.At(0, 0) = 0x800A141E; // alpha 128; red 10, green 20, blue 30
    source.At(1, 0) = 0x00FFFFFF;
    dest.At(0, 0) = 0xFF6496C8; // red 100, green 150, blue 200
    dest.At(1, 0) = 0xFF102030;
    // The source colours count as not premultiplied. Red, for example: 100 + (10 - 100) * 0.3937 =
    // 64.6, cut to 64 = 0x40.
    ASSERT_EQ(
        DUI::SoftAlphaBlend(dest.dc(), 0, 0, 2, 1, source.dc(), 0, 0, 2, 1, { AC_SRC_OVER, 0, 200, AC_SRC_ALPHA }), 1);
    // a = 128 × 200 / 255 / 255 = 0.3937; each channel truncated.
    EXPECT_EQ(dest.At(0, 0), 0xFF406285u);
    EXPECT_EQ(dest.At(1, 0), 0xFF102030u); // source alpha 0 leaves the colour
    // A temporary surface of that size cannot be made.
    EXPECT_EQ(DUI::SoftAlphaBlend(dest.dc(), 0, 0, 100000, 100000, source.dc(), 0, 0, 2, 1, { 0, 0, 255, 0 }), 0);
}

TEST_F(MRenderTest, GradientBandsSplitTheRectangle)
{
    // Five steps downwards and four steps across give the same four bands on 8 pixels, while one
    // step gives two halves. The mixed channels are cut, not rounded: three quarters of 255 is
    // 191.25, so 0xBF, and one quarter is 63.75, so 0x3F.
    struct Case {
        int steps;
        bool vertical;
        std::vector<std::uint32_t> cells; // from the top (or left) edge, one per two pixels
    };
    // Colour 1 red, colour 2 blue; band 0 (pure colour 2) at the bottom or right.
    const Case cases[] = {
        { 5, true, { 0xFFBF003F, 0xFF7F007F, 0xFF3F00BF, 0xFF0000FF } },
        { 4, false, { 0xFFBF003F, 0xFF7F007F, 0xFF3F00BF, 0xFF0000FF } },
        { 1, true, { 0xFF7F007F, 0xFF7F007F, 0xFF0000FF, 0xFF0000FF } },
    };
    for (const Case& c : cases) {
        Canvas canvas(8, 8);
        DUI::FillGradientBands(canvas.dc(), RECT { 0, 0, 8, 8 }, 0xFFFF0000, 0xFF0000FF, c.vertical, c.steps);
        for (int cell = 0; cell < 4; ++cell) {
            for (int offset = 0; offset < 2; ++offset) {
                const int along = cell * 2 + offset;
                // Reads along the direction of the gradient, at a fixed 3 on the other axis.
                const std::uint32_t pixel = c.vertical ? canvas.At(3, along) : canvas.At(along, 3);
                EXPECT_EQ(pixel, c.cells[cell]) << "steps " << c.steps << " at " << along;
            }
        }
    }
}

TEST_F(MRenderTest, DrawGradientOpacityAndColours)
{
    Canvas canvas(10, 100);
    canvas.Fill(0xFF000000);
    MRender::DrawGradient(canvas.dc(), RECT { 0, 0, 10, 100 }, 0x00FF0000, 0x000000FF, true, 64);
    EXPECT_EQ(canvas.At(5, 50), 0xFF000000u); // both alphas 0: nothing drawn

    MRender::DrawGradient(canvas.dc(), RECT { 0, 0, 10, 100 }, 0xFFFF0000, 0xFF0000FF, true, 64);
    // The ends are bands too and need not be the pure colour, hence a bound instead of an exact
    // value.
    EXPECT_GT(Channel(canvas.At(5, 0), 16), 245);
    EXPECT_GT(Channel(canvas.At(5, 99), 0), 245);
    EXPECT_NEAR(Channel(canvas.At(5, 50), 16), 127, 3);

    // Alphas 255 and 0 give opacity 127 over the black background.
    canvas.Fill(0xFF000000);
    // Both colours are white, so what is seen comes from the alphas alone: (255 + 0) / 2 = 127,
    // the same over the whole rectangle and not a fade.
    MRender::DrawGradient(canvas.dc(), RECT { 0, 0, 10, 100 }, 0xFFFFFFFF, 0x00FFFFFF, false, 64);
    EXPECT_NEAR(Channel(canvas.At(5, 50), 8), 127, 2);
    EXPECT_EQ(Channel(canvas.At(5, 50), 24), 255);
}

TEST_F(MRenderTest, FillsAndColourChecks)
{
    Canvas canvas(10, 10);
    MRender::FillSolidRect(canvas.dc(), 2, 2, 3, 3, RGB(10, 20, 30));
    EXPECT_EQ(canvas.At(2, 2), 0xFF0A141Eu);
    EXPECT_EQ(canvas.At(5, 5), 0u);
    // The fill leaves its colour behind as the background colour of the device context.
    EXPECT_EQ(GetBkColor(canvas.dc()), RGB(10, 20, 30));

    canvas.Fill(0xFF000000);
    // Alpha 0 draws nothing; the next call, with alpha 0x80, lays half-strength red over the
    // black.
    MRender::DrawColor(canvas.dc(), RECT { 0, 0, 10, 10 }, 0x00FF0000);
    EXPECT_EQ(canvas.At(1, 1), 0xFF000000u);
    MRender::DrawColor(canvas.dc(), RECT { 0, 0, 10, 10 }, 0x80FF0000);
    EXPECT_NEAR(Channel(canvas.At(1, 1), 16), 128, 1);

    struct Case {
        DWORD in;
        DWORD out;
    };
    // Only the 24 colour bits decide: when they are all 0 the lowest becomes 1, whatever the
    // alpha. 0x00000100 has a colour bit set and stays as it is.
    for (const Case& c : { Case { 0xFF000000, 0xFF000001 }, Case { 0x00000000, 0x00000001 },
             Case { 0x00000100, 0x00000100 }, Case { 0x12345678, 0x12345678 } }) {
        DWORD colour = c.in;
        MRender::CheckAlphaColor(colour);
        EXPECT_EQ(colour, c.out);
    }
}

TEST_F(MRenderTest, OriginPoints)
{
    struct Case {
        UINT horizontal;
        UINT vertical;
        CPoint size;
        CPoint rect;
    };
    // Centring halves the free space: (100 - 31) / 2 = 34 and (50 - 20) / 2 = 15. The form with a
    // rectangle adds its corner and 2 more downwards, so 10 + 15 + 2 = 27, and even top alignment
    // gives 12.
    for (const Case& c : { Case { DT_CENTER, DT_VCENTER, CPoint(34, 15), CPoint(44, 27) },
             Case { DT_RIGHT, DT_BOTTOM, CPoint(69, 30), CPoint(79, 42) },
             Case { 0, 0, CPoint(0, 0), CPoint(10, 12) } }) {
        EXPECT_EQ(MRender::GetOriginPoint(100, 50, 31, 20, c.horizontal, c.vertical), c.size);
        EXPECT_EQ(MRender::GetOriginPoint(CRect(10, 10, 110, 60), 31, 20, c.horizontal, c.vertical), c.rect);
    }
    // Text larger than the space gets a negative origin, with the half cut towards zero: -21 / 2 =
    // -10 and -11 / 2 = -5.
    EXPECT_EQ(MRender::GetOriginPoint(10, 10, 31, 21, DT_CENTER, DT_VCENTER), CPoint(-10, -5));
}

TEST_F(MRenderTest, TextBoundsRounding)
{
    // A fraction in the line height costs more than one pixel: 16.0 gives 17, but 16.5 gives 20.
    EXPECT_EQ(DUI::OneLineTextHeight(16.0), 17);
    EXPECT_EQ(DUI::OneLineTextHeight(16.5), 20);
    EXPECT_EQ(DUI::RoundUpWidth(30.0), 30);
    EXPECT_EQ(DUI::RoundUpWidth(30.2), 31);
    EXPECT_EQ(DUI::WrappedTextHeight(16.0, 40.0), 46); // P = 41 > L = 17
    EXPECT_EQ(DUI::WrappedTextHeight(16.5, 10.5), 19); // P = 12, L = 18
    // When P does not exceed L the height is L + 1, here 17 + 1.
    EXPECT_EQ(DUI::WrappedTextHeight(16.0, 10.0), 18);

    Gdiplus::FontFamily family(L"Open Sans");
    Gdiplus::Font font(&family, 16, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    const Gdiplus::Size shortText = MRender::GetTextBounds(font, CString(L"Hi"));
    const Gdiplus::Size longText = MRender::GetTextBounds(font, CString(L"Hi there, a longer line"));
    EXPECT_GT(shortText.Width, 10);
    EXPECT_GT(longText.Width, 4 * shortText.Width);
    EXPECT_EQ(shortText.Height, DUI::OneLineTextHeight(font.GetHeight(0.0f)));
    Gdiplus::StringFormat format;
    const Gdiplus::Size wrapped = MRender::GetTextBounds(font, format, 60, CString(L"Hi there, a longer line"));
    // One pixel above the limit of 60 is allowed, since widths are rounded up.
    EXPECT_LE(wrapped.Width, 61);
    EXPECT_GT(wrapped.Height, 2 * shortText.Height);
}

TEST_F(MRenderTest, SaveBitmapToFileWritesA24BitBmp)
{
    Canvas canvas(3, 2);
    canvas.At(0, 0) = 0xFF112233; // top-left
    canvas.At(2, 1) = 0xFF445566; // bottom-right
    const auto path
        = std::filesystem::temp_directory_path() / ("mrender-save-test-" + std::to_string(getpid()) + ".bmp");
    ASSERT_EQ(MRender::SaveBitmapToFile(canvas.bitmap(), CString(path.wstring().c_str())), 1);
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Removed before the contents are checked, so that a failing check leaves no file behind.
    std::filesystem::remove(path);
    // 54 bytes of headers and two rows. Three pixels of 3 bytes make 9, filled up to a multiple of
    // four, so 12 per row: 54 + 24 = 78.
    ASSERT_EQ(bytes.size(), 78u);
    // Puts the numbers together from single bytes, lowest first, independent of the machine's own
    // byte order and alignment.
    auto u32 = [&](int at) { return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24); };
    auto u16 = [&](int at) { return bytes[at] | (bytes[at + 1] << 8); };
    EXPECT_EQ(u16(0), 0x4D42);
    EXPECT_EQ(u32(2), 78);
    EXPECT_EQ(u16(6), 0);
    EXPECT_EQ(u16(8), 0);
    EXPECT_EQ(u32(10), 54);
    EXPECT_EQ(u32(14), 40);
    EXPECT_EQ(u32(18), 3);
    EXPECT_EQ(u32(22), 2);
    EXPECT_EQ(u16(26), 1);
    EXPECT_EQ(u16(28), 24);
    EXPECT_EQ(u32(30), 0);
    EXPECT_EQ(u32(34), 0);
    // First row in the file is the bottom one; rows of 12 bytes.
    EXPECT_EQ(bytes[54 + 6], 0x66);
    EXPECT_EQ(bytes[54 + 7], 0x55);
    EXPECT_EQ(bytes[54 + 8], 0x44);
    EXPECT_EQ(bytes[54 + 12], 0x33);
    EXPECT_EQ(bytes[54 + 13], 0x22);
    EXPECT_EQ(bytes[54 + 14], 0x11);
    EXPECT_EQ(MRender::SaveBitmapToFile(canvas.bitmap(), CString(L"/nonexistent/folder/out.bmp")), 0);
}

TEST_F(MRenderTest, GdiWrappers)
{
    HDC dc = MRender::CreateCompatibleDC(nullptr);
    BYTE* pixels = nullptr;
    HBITMAP bitmap = MRender::CreateARGB32Bitmap(dc, 4, 3, &pixels);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(pixels, nullptr);
    // Writes through the returned pointer into the bitmap's own memory. The first byte is the blue
    // of the first pixel, so the copy must show 0x0000007F.
    pixels[0] = 0x7F;
    HGDIOBJ previous = SelectObject(dc, bitmap);
    Canvas target(4, 3);
    EXPECT_TRUE(MRender::BitBlt(target.dc(), 0, 0, 4, 3, dc, 0, 0));
    EXPECT_EQ(target.At(0, 0), 0x7Fu);

    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(target.dc(), RGB(1, 2, 3));
    CRect rect(0, 0, 200, 50);
    EXPECT_EQ(MRender::DrawTextW(target.dc(), rect, nullptr, RGB(255, 0, 0), font, DT_CALCRECT), 0);
    // Measuring shrinks the rectangle to the text, which is why its right edge drops below 200.
    EXPECT_GT(MRender::DrawTextW(target.dc(), rect, L"Text", RGB(255, 0, 0), font, DT_CALCRECT | DT_SINGLELINE), 0);
    EXPECT_LT(rect.right, 200);
    // Text colour and font are put back after the call, while the background mode stays
    // transparent.
    EXPECT_EQ(GetTextColor(target.dc()), RGB(1, 2, 3));
    EXPECT_EQ(GetBkMode(target.dc()), TRANSPARENT);
    EXPECT_NE(GetCurrentObject(target.dc(), OBJ_FONT), font);
    CRect empty;
    MRender::DrawRectangle(target.dc(), empty, 1, 2, 3);
    // The bitmap has to leave the device context first: GDI does not delete a bitmap that is still
    // selected.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(MRenderTest, GradientBindsTheBlendFunctionsOfThisProcess)
{
    // Looks the module up among those already in the process and does not load it.
    HMODULE msimg32 = GetModuleHandleW(L"msimg32.dll");
    ASSERT_NE(msimg32, nullptr);
    EXPECT_NE(GetProcAddress(msimg32, "AlphaBlend"), nullptr);
    EXPECT_NE(GetProcAddress(msimg32, "GradientFill"), nullptr);
}

}
