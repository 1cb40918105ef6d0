/*
 * Draws the shadow into a 32-bit bitmap and hands that to the layered window. Update checks that
 * there is something to draw, sizes and clears the bitmap, fills it either from the nine-slice
 * image or through MakeShadow, and then positions the window and uploads the pixels. MakeShadow
 * takes the window's outline line by line, shifts and shrinks it, stamps a round soft brush along
 * its edge, fills the inside and clears the part under the window. Pixel values are premultiplied,
 * as UpdateLayeredWindow expects for per-pixel alpha.
 */
#include "ui/core/MShadow.h"

#include "platform/gdi/Gdi.h"
#include "ui/core/MRender.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace DUI {

namespace {

    // A run of pixels [start, end) on one line; empty when start >= end.
    struct Span {
        // Half-open, so the length is end - start and a single pixel at 7 is [7, 8).
        int start;
        int end;
        bool Empty() const { return start >= end; }
    };

    // A shadow pixel of the given alpha: premultiplied BGRA, so that red goes to red.
    std::uint32_t ShadowPixel(BYTE alpha, DWORD premultiplied)
    {
        return static_cast<std::uint32_t>(alpha) << 24 | static_cast<std::uint32_t>(GetRValue(premultiplied)) << 16
            | static_cast<std::uint32_t>(GetGValue(premultiplied)) << 8 | GetBValue(premultiplied);
    }

    // Finds the first and last region pixel on each line by testing from both ends. Region pixels
    // 3 to 96 give [3, 97). A gap in the middle of a line counts as part of the window, and a line
    // without region pixels keeps the empty span.
    std::vector<Span> OutlineOf(HWND window, int width, int height)
    {
        std::vector<Span> outline(static_cast<size_t>(height), Span { width, 0 });
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        if (!region)
            return outline;
        if (GetWindowRgn(window, region) != ERROR) {
            for (int y = 0; y < height; ++y) {
                int first = 0;
                while (first < width && !PtInRegion(region, first, y))
                    ++first;
                if (first == width)
                    continue;
                int last = width - 1;
                while (last > first && !PtInRegion(region, last, y))
                    --last;
                outline[static_cast<size_t>(y)] = { first, last + 1 };
            }
        }
        // GetWindowRgn copies into the region passed to it, so the copy belongs to this function.
        DeleteObject(region);
        return outline;
    }

}

// Scales each channel by alpha / 255, rounding down and keeping the COLORREF byte order: a channel
// of 200 at alpha 150 becomes 117.
DWORD MShadow::PreMultiply(COLORREF color, BYTE alpha)
{
    auto scale = [alpha](DWORD channel) { return channel * alpha / 255; };
    return scale(color & 0xFF) | scale((color >> 8) & 0xFF) << 8 | scale((color >> 16) & 0xFF) << 16;
}

// Expects pixels to hold (width + 2 * size) by (height + 2 * size) zeroed entries, which Update
// provides using the same sums.
void MShadow::MakeShadow(std::uint32_t* pixels, HWND shadowed, RECT* windowRect)
{
    const int width = windowRect->right - windowRect->left;
    const int height = windowRect->bottom - windowRect->top;
    const int s = m_nSize;
    const int sharpness = m_nSharpness;
    const int darkness = m_nDarkness;
    const int shadowWidth = width + 2 * s;
    const int shadowHeight = height + 2 * s;
    // A negative size can shrink the shadow of a small window to nothing.
    if (width <= 0 || height <= 0 || shadowWidth <= 0 || shadowHeight <= 0)
        return;

    std::vector<Span> outline = OutlineOf(shadowed, width, height);
    const Span none { width, 0 };
    // Line i of the shadow is entry i + 1: one framing line above.
    std::vector<Span> spans(static_cast<size_t>(std::max(height, shadowHeight) + 2), none);
    for (int y = 0; y < height; ++y) {
        int index = y + s + 1;
        const Span& line = outline[static_cast<size_t>(y)];
        if (index >= 0 && index < static_cast<int>(spans.size()) && !line.Empty())
            spans[static_cast<size_t>(index)] = { line.start + s, line.end + s };
    }
    // When the blur is wider than the size, the outline is shrunk first so that the brush reaches
    // just size pixels past the window. Size 2 with sharpness 5 takes three steps: the edge moves
    // 3 inwards and the brush radius of 5 brings it back out to 2.
    for (int step = 0; step < sharpness - s; ++step) {
        std::vector<Span> eroded = spans;
        for (size_t j = 1; j + 1 < spans.size(); ++j) {
            // A line keeps only what it shares with both neighbours, less one pixel at each end:
            // [10, 50), [8, 52) and [10, 50) give [11, 49). An empty neighbour makes the line
            // empty too, which is how the top and bottom edges move inwards.
            eroded[j].start = std::max({ spans[j - 1].start, spans[j].start, spans[j + 1].start }) + 1;
            eroded[j].end = std::min({ spans[j - 1].end, spans[j].end, spans[j + 1].end }) - 1;
        }
        spans = std::move(eroded);
    }

    // The brush is solid up to centre and fades linearly from there to radius. With size 10,
    // sharpness 5 and darkness 150, radius is 10 and centre is 5, so distance 4 gives alpha 150
    // and distance 8 gives (1 - 3/6) * 150 = 75.
    const int radius = std::max(sharpness, s);
    const int side = 2 * radius + 1;
    const double centre = s > sharpness ? s - sharpness : 0;
    std::vector<std::uint32_t> kernel(static_cast<size_t>(side * side), 0);
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
            int alpha = 0;
            if (distance < centre)
                alpha = darkness;
            else if (distance <= radius)
                alpha = static_cast<int>((1.0 - (distance - centre) / (sharpness + 1)) * darkness);
            if (alpha > 0) {
                auto a = static_cast<BYTE>(alpha);
                kernel[static_cast<size_t>((dy + radius) * side + dx + radius)]
                    = ShadowPixel(a, PreMultiply(m_Color, a));
            }
        }
    }

    auto stamp = [&](int cx, int cy) {
        for (int ky = 0; ky < side; ++ky) {
            int y = cy + ky - radius;
            if (y < 0 || y >= shadowHeight)
                continue;
            for (int kx = 0; kx < side; ++kx) {
                int x = cx + kx - radius;
                if (x < 0 || x >= shadowWidth)
                    continue;
                std::uint32_t& target = pixels[static_cast<size_t>(y) * shadowWidth + x];
                // Overlapping stamps keep the stronger pixel instead of adding up. Comparing whole
                // values works because alpha is the top byte and the colour is the same
                // throughout.
                target = std::max(target, kernel[static_cast<size_t>(ky * side + kx)]);
            }
        }
    };
    // Stamping is costly, so only pixels on the outline's edge get it; the inside is filled
    // afterwards.
    for (int i = radius; i < shadowHeight - radius; ++i) {
        const Span& above = spans[static_cast<size_t>(i)];
        const Span& line = spans[static_cast<size_t>(i) + 1];
        const Span& below = spans[static_cast<size_t>(i) + 2];
        if (line.Empty())
            continue;
        // Covers the left edge as far as either neighbour leaves it exposed. For [5, 105) between
        // [8, 102) and [5, 105), x runs from 5 to 8 here and from 101 to 104 in the second loop.
        // An empty neighbour exposes the whole line.
        int firstEnd = std::min(std::max(above.start, below.start) + 1, line.end);
        for (int x = line.start; x < firstEnd; ++x)
            stamp(x, i);
        for (int x = std::max(firstEnd, std::min(above.end, below.end) - 1); x < line.end; ++x)
            stamp(x, i);
    }

    const std::uint32_t full
        = ShadowPixel(static_cast<BYTE>(darkness), PreMultiply(m_Color, static_cast<BYTE>(darkness)));
    auto fill = [&](int row, int from, int to, std::uint32_t value) {
        // Clipping to the row lets callers pass ends that lie outside the bitmap.
        from = std::max(from, 0);
        to = std::min(to, shadowWidth);
        for (int x = from; x < to; ++x)
            pixels[static_cast<size_t>(row) * shadowWidth + x] = value;
    };
    const int ox = m_nxOffset;
    const int oy = m_nyOffset;
    const int first = std::min(radius, std::max(s - oy, 0));
    const int last = std::min(shadowHeight, std::max(shadowHeight - radius, std::min(height + s - oy, shadowHeight)));
    for (int i = first; i < last; ++i) {
        const Span& line = spans[static_cast<size_t>(i) + 1];
        if (line.Empty())
            continue;
        int windowLine = i - s + oy;
        if (windowLine < 0 || windowLine >= height) {
            fill(i, line.start, line.end, full);
            continue;
        }
        // Pixels under the window are cleared, so the shadow doesn't show through a window with
        // transparent parts. What lies left and right of it gets full darkness.
        const Span& covered = outline[static_cast<size_t>(windowLine)];
        int coveredStart = covered.start + s - ox;
        int coveredEnd = covered.end + s - ox;
        fill(i, line.start, std::min(line.end, coveredStart), full);
        fill(i, coveredStart, coveredEnd, 0);
        fill(i, std::max(line.start, coveredEnd), line.end, full);
    }
}

void MShadow::Update(HWND shadowed)
{
    // Callers have to set the shown bit in m_Status first, or nothing is drawn.
    if (!m_nShow || !(m_Status & 2) || !m_hWnd)
        return;
    RECT windowRect;
    if (!::GetWindowRect(shadowed, &windowRect))
        return;
    int extraWidth = 0;
    int extraHeight = 0;
    if (m_bIsImageMode) {
        if (m_sShadowImage.IsEmpty() && !m_uShadowImageRes)
            return;
        // An image that failed to load casts nothing.
        if (!m_pImage || m_pImage->GetLastStatus() != Gdiplus::Ok)
            return;
        extraWidth = m_rcShadowCorner.left + m_rcShadowCorner.right;
        extraHeight = m_rcShadowCorner.top + m_rcShadowCorner.bottom;
    } else {
        if (m_nSize == 0)
            return;
        // The shadow extends by size on both sides: a 200x100 window with size 10 needs a 220x120
        // bitmap.
        extraWidth = extraHeight = 2 * m_nSize;
    }
    const int width = windowRect.right - windowRect.left + extraWidth;
    const int height = windowRect.bottom - windowRect.top + extraHeight;
    if (width <= 0 || height <= 0)
        return;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = bitmap ? ::CreateCompatibleDC(nullptr) : nullptr;
    if (!bitmap || !memory) {
        if (bitmap)
            DeleteObject(bitmap);
        return;
    }
    HGDIOBJ previous = SelectObject(memory, bitmap);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    // Untouched pixels must be fully transparent, and the brush in MakeShadow compares against
    // what is already there.
    std::memset(pixels, 0, static_cast<size_t>(width) * height * 4);
    if (m_bIsImageMode) {
        // The inner scope ends the Graphics object before the device context is read and deleted.
        Gdiplus::Graphics graphics(memory);
        MRender::DrawImageFrameMID(graphics, m_pImage, CRect(0, 0, width, height), 0, 0, m_nImageWidth, m_nImageHeight,
            m_rcShadowCorner.left, m_rcShadowCorner.top, m_rcShadowCorner.right, m_rcShadowCorner.bottom);
    } else {
        MakeShadow(pixels, shadowed, &windowRect);
    }
    POINT origin = ShadowOrigin(windowRect);
    ::MoveWindow(m_hWnd, origin.x, origin.y, width, height, FALSE);
    POINT source { 0, 0 };
    SIZE size { width, height };
    // A constant alpha of 255 leaves the transparency to the pixels' own alpha.
    BLENDFUNCTION blend { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    UpdateLayeredWindow(m_hWnd, nullptr, &origin, &size, memory, &source, 0, &blend, ULW_ALPHA);
    // A bitmap can't be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

}
