#pragma once

#include "platform/gdi/Gdi.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

// A memory DC with a 32-bit picture of its own whose pixels are written and read in place; the
// pickers keep their colour fields in one. Pixels outside the picture are neither written nor read.
class VELORA_API PixelCanvas {
public:
    PixelCanvas() = default;
    ~PixelCanvas();
    PixelCanvas(const PixelCanvas&) = delete;
    PixelCanvas& operator=(const PixelCanvas&) = delete;

    // A new picture of that size, compatible with the reference DC; false (and none) on failure.
    bool Create(HDC reference, int width, int height);
    void Release();
    bool IsReady() const;
    HDC GetDC() const;
    int GetWidth() const;
    int GetHeight() const;
    // Opaque; red in the low byte as COLORREF.
    void SetPixel(int x, int y, COLORREF color);
    // 0 outside the picture; the stored bytes, premultiplied where they are not opaque.
    COLORREF GetPixel(int x, int y) const;

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    BYTE* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
};

}
