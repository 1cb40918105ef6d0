/*
 * Gives drawing tests a running GDI+ and a bitmap whose pixels they can read and write directly as
 * 32-bit values.
 */
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Gdiplus.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace rendertest {

// Starts GDI+ around each test.
class GdiplusFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&m_token, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(m_token); }

private:
    ULONG_PTR m_token = 0;
};

// A memory DC with a top-down 32-bit DIB section.
class Canvas {
public:
    Canvas(int width, int height)
        : m_width(width)
        , m_height(height)
    {
        BITMAPINFO info {};
        // The negative height puts row 0 at the top, and 32-bit rows need no padding, so At can
        // index with y * width + x: on a canvas 10 wide, 2, 1 is entry 12.
        info.bmiHeader = { sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_previous = SelectObject(m_dc, m_bitmap);
    }
    ~Canvas()
    {
        // The bitmap has to leave the DC before it can be deleted, and deleting it also frees the
        // memory m_bits points to.
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    // A copy would release the same handles twice.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC& dc() { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    std::uint32_t* bits() const { return m_bits; }
    std::uint32_t& At(int x, int y) { return m_bits[y * m_width + x]; }
    void Fill(std::uint32_t value)
    {
        for (int i = 0; i < m_width * m_height; ++i)
            m_bits[i] = value;
    }

private:
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    std::uint32_t* m_bits = nullptr;
};

// With pixel 0xFF00FE00 and shift 8 the result is 0xFE, or 254.
inline int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

}
