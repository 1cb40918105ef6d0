/*
 * Checks how device contexts hold their state and what they draw on: selected objects, saved
 * states, bitmap information, clip regions and the conversion of bitmaps to DIB bits. Some tests
 * use memory DCs with bitmaps, others a DC made by CreateSurfaceDC over a plain vector, so that
 * the pixels can be compared directly. Many checks depend on the calls before them, because
 * selecting, saving and deleting change what the next call may do.
 */
#include "platform/gdi/Gdi.h"

#include "GdiTestSupport.h"
#include "platform/base/WinError.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

TEST(DeviceContextTest, SelectObjectReturnsThePreviousObjectOfThatKind)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // A new DC starts with the stock white brush, which the first selection hands back.
    EXPECT_EQ(SelectObject(dc, red), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), red);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 3);
    // The default bitmap is kept because selecting it again is how `bitmap` gets released from
    // this DC.
    HGDIOBJ defaultBitmap = SelectObject(dc, bitmap);
    ASSERT_NE(defaultBitmap, nullptr);
    EXPECT_EQ(GetObjectType(defaultBitmap), OBJ_BITMAP);

    // A bitmap sits in one DC at a time.
    HDC other = CreateCompatibleDC(dc);
    EXPECT_EQ(SelectObject(other, bitmap), nullptr);
    // Once the first DC lets go of the bitmap, the same selection into the other DC succeeds.
    EXPECT_EQ(SelectObject(dc, defaultBitmap), bitmap);
    EXPECT_NE(SelectObject(other, bitmap), nullptr);

    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);
    // Deleted before the bitmap, which is still selected into it.
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(red)); // still selected: stays alive for the DC
    RECT rect { 0, 0, 1, 1 };
    EXPECT_FALSE(FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)))); // no bitmap of its own
    EXPECT_TRUE(DeleteDC(dc));
    // The handle is spent after the first deletion, so the second one fails; the same goes for the
    // bitmap below.
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH))); // stock objects ignore deletion
    EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
}

TEST(DeviceContextTest, SaveAndRestoreBringBackColoursAndObjects)
{
    HDC dc = CreateCompatibleDC(nullptr);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkMode(dc, TRANSPARENT);
    // SaveDC returns the level of the saved state, counted from 1.
    const int saved = SaveDC(dc);
    EXPECT_EQ(saved, 1);
    LOGFONTW logFont {};
    logFont.lfHeight = -20;
    HFONT font = CreateFontIndirectW(&logFont);
    HGDIOBJ previousFont = SelectObject(dc, font);
    EXPECT_EQ(SetTextColor(dc, RGB(9, 9, 9)), RGB(1, 2, 3));
    SetBkMode(dc, OPAQUE);
    // Creates level 2, so that the two restores below cover both a relative and an absolute level.
    SaveDC(dc);
    // -1 undoes the latest save, level 2. The colours and the font changed after level 1 are still
    // in place at this point.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_TRUE(RestoreDC(dc, saved));
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), previousFont);
    // Restoring a level also removes it, so level 1 no longer exists.
    EXPECT_FALSE(RestoreDC(dc, 1));
    DeleteObject(font);
    DeleteDC(dc);
}

TEST(DeviceContextTest, BitmapInformation)
{
    gditest::PixelDC pixels(5, 7);
    BITMAP info {};
    ASSERT_EQ(GetObjectW(pixels.bitmap(), sizeof(info), &info), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(info.bmWidth, 5);
    EXPECT_EQ(info.bmHeight, 7);
    // 5 pixels of 4 bytes each.
    EXPECT_EQ(info.bmWidthBytes, 20);
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_NE(info.bmBits, nullptr);
    EXPECT_EQ(GetDeviceCaps(pixels.dc(), BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(pixels.dc(), PLANES), 1);
    // A memory DC reports the width of its selected bitmap.
    EXPECT_EQ(GetDeviceCaps(pixels.dc(), HORZRES), 5);
    EXPECT_EQ(GetDeviceCaps(pixels.dc(), LOGPIXELSY), 96);

    HDC display = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(display, nullptr);
    // Colour depth is the product of both values, so neither is checked alone.
    EXPECT_EQ(GetDeviceCaps(display, BITSPIXEL) * GetDeviceCaps(display, PLANES), 32);
    RECT rect { 0, 0, 2, 2 };
    EXPECT_FALSE(FillRect(display, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)))); // nothing to draw on
    DeleteDC(display);
    EXPECT_EQ(CreateDCW(L"PRINTER", nullptr, nullptr, nullptr), nullptr);
}

TEST(DeviceContextTest, DibSectionsRefuseLayoutsTheSurfacesDoNotHave)
{
    BITMAPINFO info {};
    // Starts non-null so that the first case proves a refused call clears the pointer.
    void* bits = reinterpret_cast<void*>(1);
    struct Case {
        LONG width;
        LONG height;
        WORD bits;
    };
    // In turn: no width, no height, a depth other than 32 bits, and sides beyond
    // Surface::kMaxSide.
    for (const Case& c : { Case { 0, 5, 32 }, Case { 5, 0, 32 }, Case { 5, 5, 24 }, Case { 100000, 100000, 32 } }) {
        info.bmiHeader = { sizeof(BITMAPINFOHEADER), c.width, c.height, 1, c.bits, BI_RGB, 0, 0, 0, 0, 0 };
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.width;
        EXPECT_EQ(bits, nullptr);
    }
    // A negative height asks for rows from the top down, which is accepted.
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), 3, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    DeleteObject(bitmap);
}

TEST(DeviceContextTest, SurfaceDCDrawsIntoTheCallersPixels)
{
    std::vector<std::uint32_t> framebuffer(8 * 4, 0);
    // The surface is 6 pixels wide in rows of 8, so each row ends with two pixels that drawing
    // must not reach.
    HDC dc = platform::CreateSurfaceDC(reinterpret_cast<BYTE*>(framebuffer.data()), 6, 4, 8 * 4);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), OBJ_DC);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // Column 6 lies inside this rectangle but outside the surface.
    RECT rect { 1, 1, 7, 3 };
    EXPECT_TRUE(FillRect(dc, &rect, blue));
    EXPECT_EQ(framebuffer[1 * 8 + 1], 0xFF0000FFu);
    EXPECT_EQ(framebuffer[2 * 8 + 5], 0xFF0000FFu);
    EXPECT_EQ(framebuffer[2 * 8 + 6], 0u); // beyond the surface's width, inside the stride
    EXPECT_EQ(framebuffer[0], 0u);
    // A bitmap cannot be selected into a window's DC.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
    DeleteObject(bitmap);
    DeleteObject(blue);
    DeleteDC(dc);
    // A stride of 6 bytes cannot hold 6 pixels, which need 24.
    EXPECT_EQ(platform::CreateSurfaceDC(reinterpret_cast<BYTE*>(framebuffer.data()), 6, 4, 6), nullptr);
    EXPECT_EQ(platform::CreateSurfaceDC(nullptr, 6, 4, 32), nullptr);
}

TEST(DeviceContextTest, ASelectedClipRegionKeepsDrawingInsideItsPartsUntilRestored)
{
    std::vector<std::uint32_t> framebuffer(8 * 4, 0);
    HDC dc = platform::CreateSurfaceDC(reinterpret_cast<BYTE*>(framebuffer.data()), 8, 4, 8 * 4);
    ASSERT_NE(dc, nullptr);
    HRGN region = CreateRectRgn(0, 0, 2, 2);
    HRGN overlapping = CreateRectRgn(1, 1, 3, 3);
    // Two 2x2 squares sharing the pixel (1, 1) cover 7 pixels. The target may also be one of the
    // sources.
    EXPECT_EQ(CombineRgn(region, region, overlapping, RGN_OR), COMPLEXREGION);
    RECT box {};
    EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 3);
    EXPECT_EQ(CombineRgn(region, region, overlapping, RGN_OR + 1), ERROR) << "only the union is supported";
    // Saved before the clip is selected, so that restoring this level removes the clip.
    const int saved = SaveDC(dc);
    EXPECT_EQ(SelectClipRgn(dc, region), COMPLEXREGION);
    // The DC keeps its own copy.
    DeleteObject(region);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT all { 0, 0, 8, 4 };
    EXPECT_TRUE(FillRect(dc, &all, blue));
    std::vector<std::uint32_t> expected(8 * 4, 0);
    // The corners (2, 0) and (0, 2) are inside the bounding box but in neither square, so a clip
    // to the box alone would fail here.
    for (auto [x, y] : { std::pair { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 }, { 2, 1 }, { 1, 2 }, { 2, 2 } })
        expected[y * 8 + x] = 0xFF0000FFu;
    EXPECT_EQ(framebuffer, expected);

    EXPECT_TRUE(RestoreDC(dc, saved));
    EXPECT_TRUE(FillRect(dc, &all, blue));
    EXPECT_EQ(framebuffer, std::vector<std::uint32_t>(8 * 4, 0xFF0000FFu)) << "restoring lifts the clip";
    // A single rectangle counts as simple, and so does the null region on the next line, which
    // stands for no clip.
    EXPECT_EQ(SelectClipRgn(dc, overlapping), SIMPLEREGION);
    EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
    EXPECT_EQ(SelectClipRgn(dc, reinterpret_cast<HRGN>(0x1234)), ERROR);
    DeleteObject(overlapping);
    DeleteObject(blue);
    DeleteDC(dc);
}

TEST(DeviceContextTest, GetDIBitsWritesBottomUpRowsAtTheAskedDepth)
{
    gditest::PixelDC pixels(3, 2);
    pixels.At(0, 0) = 0xFF102030;
    pixels.At(2, 1) = 0xFF405060;
    BITMAPINFO info {};
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0 };
    // The filler makes it visible that the padding bytes are really written: bits[9] must turn
    // from 0xEE to 0.
    std::vector<BYTE> bits(24, 0xEE);
    ASSERT_EQ(GetDIBits(pixels.dc(), pixels.bitmap(), 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
    // Row 0 of the file is the bottom row; rows are padded to 12 bytes.
    EXPECT_EQ(bits[6], 0x60);
    EXPECT_EQ(bits[7], 0x50);
    EXPECT_EQ(bits[8], 0x40);
    EXPECT_EQ(bits[9], 0);
    // The top row follows at byte 12, after 9 bytes of pixels and 3 of padding.
    EXPECT_EQ(bits[12], 0x30);
    EXPECT_EQ(bits[13], 0x20);
    EXPECT_EQ(bits[14], 0x10);

    // With a negative height the rows come top-down, so pixel (2, 1) is at index 1 * 3 + 2 = 5.
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), 3, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    std::vector<std::uint32_t> top(6);
    ASSERT_EQ(GetDIBits(pixels.dc(), pixels.bitmap(), 0, 2, top.data(), &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(top[0], 0xFF102030u);
    EXPECT_EQ(top[5], 0xFF405060u);

    // An unsupported depth yields 0 rows.
    info.bmiHeader.biBitCount = 16;
    EXPECT_EQ(GetDIBits(pixels.dc(), pixels.bitmap(), 0, 2, top.data(), &info, DIB_RGB_COLORS), 0);
}
