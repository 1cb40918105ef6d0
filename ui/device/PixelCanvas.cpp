/*
 * Keeps a memory DC and a 32-bit bitmap together, so that GDI drawing and direct byte access reach
 * the same picture. Create either fills in every handle or leaves none, and the pixel methods and
 * IsReady go by the pixel pointer it obtains.
 */
#include "ui/device/PixelCanvas.h"

#include "ui/core/MRender.h"

namespace DUI {

namespace {

    constexpr int BytesPerPixel = 4;

}

PixelCanvas::~PixelCanvas() { Release(); }

bool PixelCanvas::Create(HDC reference, int width, int height)
{
    Release();
    if (width <= 0 || height <= 0)
        return false;
    m_dc = ::CreateCompatibleDC(reference);
    // The negative height asks for top-down rows, which the y * m_width offsets in SetPixel and
    // GetPixel rely on.
    m_bitmap = m_dc ? MRender::CreateARGB32Bitmap(reference, width, -height, &m_pixels) : nullptr;
    if (!m_bitmap || !m_pixels) {
        Release();
        return false;
    }
    m_previous = ::SelectObject(m_dc, m_bitmap);
    m_width = width;
    m_height = height;
    return true;
}

void PixelCanvas::Release()
{
    // The DC's first object goes back before the deletions, because GDI does not delete a bitmap
    // that is still selected.
    if (m_dc && m_previous)
        ::SelectObject(m_dc, m_previous);
    if (m_bitmap)
        ::DeleteObject(m_bitmap);
    if (m_dc)
        ::DeleteDC(m_dc);
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_previous = nullptr;
    m_pixels = nullptr;
    m_width = 0;
    m_height = 0;
}

void PixelCanvas::SetPixel(int x, int y, COLORREF color)
{
    if (!m_pixels || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    BYTE* pixel = m_pixels + (static_cast<size_t>(y) * m_width + x) * BytesPerPixel;
    // Bytes run blue, green, red, alpha: COLORREF 0x0000FF, pure red, is stored as 00 00 FF FF.
    pixel[0] = GetBValue(color);
    pixel[1] = GetGValue(color);
    pixel[2] = GetRValue(color);
    pixel[3] = 0xFF;
}

COLORREF PixelCanvas::GetPixel(int x, int y) const
{
    if (!m_pixels || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    const BYTE* pixel = m_pixels + (static_cast<size_t>(y) * m_width + x) * BytesPerPixel;
    return RGB(pixel[2], pixel[1], pixel[0]);
}

bool PixelCanvas::IsReady() const { return m_pixels != nullptr; }

HDC PixelCanvas::GetDC() const { return m_dc; }

int PixelCanvas::GetWidth() const { return m_width; }

int PixelCanvas::GetHeight() const { return m_height; }

}
