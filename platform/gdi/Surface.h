#pragma once

// A block of 32-bit premultiplied BGRA pixels, rows top-down, with its Cairo view.
#include "platform/base/WinTypes.h"

#include <cairo.h>
#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

class Surface {
public:
    static constexpr int kMaxSide = 32767;
    static constexpr long long kMaxBytes = 1LL << 30;

    // A zeroed surface, or null when the size is not positive or too large.
    static std::unique_ptr<Surface> Create(int width, int height);
    // A surface over pixels that the caller keeps alive; null for an unusable layout.
    static std::unique_ptr<Surface> Wrap(BYTE* pixels, int width, int height, int stride);
    // A window's part of such pixels: Cairo() and OpaqueCairo() put (0, 0) at `origin` and reach only
    // `clip` (in its own coordinates), whatever clip or transformation their users set. Pixels(),
    // Row() and the size describe the whole block. `visible` lists the parts of `clip` that drawing
    // may change, for ClipToVisible.
    static std::unique_ptr<Surface> View(
        BYTE* pixels, int width, int height, int stride, POINT origin, RECT clip, std::vector<RECT> visible);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Stride() const { return m_stride; }
    BYTE* Pixels() const { return m_pixels; }
    DWORD* Row(int y) const { return reinterpret_cast<DWORD*>(m_pixels + static_cast<std::ptrdiff_t>(y) * m_stride); }
    cairo_surface_t* Cairo() const { return m_cairo; }
    // The same pixels read as opaque: the alpha byte is ignored.
    cairo_surface_t* OpaqueCairo();
    // Narrows the clip of a context just made on Cairo() (or just reset) to the view's visible parts,
    // whatever its transformation; nothing when the whole clip is visible.
    void ClipToVisible(cairo_t* cr) const;
    // Narrows the clip of `cr` to the union of `parts`, given in device space; no part takes every pixel away.
    static void ClipToRects(cairo_t* cr, const std::vector<RECT>& parts);

private:
    Surface(BYTE* pixels, int width, int height, int stride, bool owned);
    cairo_surface_t* Restrict(cairo_surface_t* whole) const;

    BYTE* m_pixels;
    int m_width;
    int m_height;
    int m_stride;
    bool m_owned;
    // Non-zero when the owned pixels are a mapping of their own, of this many bytes.
    std::size_t m_mappedLength = 0;
    cairo_surface_t* m_cairo;
    cairo_surface_t* m_opaque = nullptr;
    bool m_view = false;
    POINT m_origin {};
    RECT m_clip {};
    // In the view's own coordinates; empty when nothing beyond m_clip holds drawing back.
    std::vector<RECT> m_visible;
    bool m_partlyVisible = false;
};

}
