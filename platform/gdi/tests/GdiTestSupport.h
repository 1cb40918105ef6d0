/*
 * Gives drawing tests a bitmap whose pixels can be read directly after GDI calls have drawn into
 * it. The constructor selects a DIB section into a memory DC and keeps the pointer to its bits;
 * the destructor undoes this in reverse order.
 */
#pragma once

#include "platform/gdi/Gdi.h"

#include <cstdint>

namespace gditest {

// A memory DC holding a 32-bit DIB section, with its pixels at hand.
class PixelDC {
public:
    PixelDC(int width, int height)
        : m_width(width)
    {
        BITMAPINFO info {};
        info.bmiHeader = { sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_previous = SelectObject(m_dc, m_bitmap);
    }
    ~PixelDC()
    {
        // A bitmap cannot be deleted properly while it is selected into a DC, so the earlier one
        // goes back first.
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    // A copy would release the same handles a second time.
    PixelDC(const PixelDC&) = delete;
    PixelDC& operator=(const PixelDC&) = delete;

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    std::uint32_t& At(int x, int y) { return m_bits[y * m_width + x]; }
    // The height must be passed in, and must not exceed the constructor's, since only the width is
    // kept.
    void Fill(std::uint32_t value, int height)
    {
        for (int i = 0; i < m_width * height; ++i)
            m_bits[i] = value;
    }

private:
    int m_width;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    // Points into memory owned by m_bitmap, so it is valid only until that is deleted.
    std::uint32_t* m_bits = nullptr;
};

// Channel(0xFF102030, 16) gives 0x10, the red part.
inline int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

}
