/*
 * Does alpha blending and banded gradients with plain GDI calls and arithmetic. SoftAlphaBlend
 * copies source and destination into two bitmaps of equal size, mixes them pixel by pixel and
 * copies the result back. FillGradientBands paints a gradient as a row of solid strips.
 */
#include "ui/core/SoftwareBlend.h"

#include <algorithm>

namespace DUI {

namespace {

    struct BandLayout {
        int count;
        int shift;
    };

    // Rounds the steps down to a power of two from 2 to 64, so that 20 gives 16 bands. Count is
    // always 1 << shift, which lets the gradient divide by shifting.
    BandLayout BandsFor(int steps)
    {
        if (steps >= 64)
            return { 64, 6 };
        if (steps >= 32)
            return { 32, 5 };
        if (steps >= 16)
            return { 16, 4 };
        if (steps >= 8)
            return { 8, 3 };
        if (steps >= 4)
            return { 4, 2 };
        return { 2, 1 };
    }

    HBITMAP CreateDib(HDC dc, int width, int height, DWORD** bits)
    {
        BITMAPINFO info {};
        info.bmiHeader = { sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
        return CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(bits), nullptr, 0);
    }

}

// Only SourceConstantAlpha is read from blend. Returns 0 if the context or a bitmap cannot be
// created, with the destination untouched.
BOOL SoftAlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, BLENDFUNCTION blend)
{
    HDC memory = CreateCompatibleDC(dest);
    if (!memory)
        return 0;
    DWORD* sourceBits = nullptr;
    HBITMAP sourceDib = CreateDib(source, width, height, &sourceBits);
    if (!sourceDib) {
        DeleteDC(memory);
        return 0;
    }
    HGDIOBJ previous = SelectObject(memory, sourceDib);
    // Scaling happens here, so afterwards index i means the same pixel in both bitmaps.
    StretchBlt(memory, 0, 0, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, SRCCOPY);
    DWORD* destBits = nullptr;
    HBITMAP destDib = CreateDib(dest, width, height, &destBits);
    if (!destDib) {
        SelectObject(memory, previous);
        DeleteObject(sourceDib);
        DeleteDC(memory);
        return 0;
    }
    // This also takes the source bitmap out of the context, but its pixels stay readable through
    // sourceBits. The original bitmap is still held in previous.
    SelectObject(memory, destDib);
    BitBlt(memory, 0, 0, width, height, dest, x, y, SRCCOPY);

    const double constant = blend.SourceConstantAlpha;
    for (long long i = 0; i < static_cast<long long>(width) * height; ++i) {
        const DWORD s = sourceBits[i];
        const DWORD d = destBits[i];
        // Pixel alpha and constant alpha both scale the weight. With 128 and 255, a is about
        // 0.502, so a destination of 100 and a source of 200 mix to 150.
        const double a = std::max(0.0, (s >> 24) * constant / 255.0 / 255.0);
        auto mix = [a](DWORD dc, DWORD sc) {
            return static_cast<DWORD>(static_cast<BYTE>(static_cast<int>(dc * (1 - a) + sc * a)));
        };
        // The blended pixel is opaque: our surfaces hold premultiplied alpha, where 0 would mean empty.
        destBits[i] = 0xFF000000u | (mix((d >> 16) & 0xFF, (s >> 16) & 0xFF) << 16)
            | (mix((d >> 8) & 0xFF, (s >> 8) & 0xFF) << 8) | mix(d & 0xFF, s & 0xFF);
    }
    BitBlt(dest, x, y, width, height, memory, 0, 0, SRCCOPY);
    // The original bitmap goes back first, so that destDib is no longer selected when it is
    // deleted.
    SelectObject(memory, previous);
    DeleteObject(destDib);
    DeleteObject(sourceDib);
    DeleteDC(memory);
    return 1;
}

// Bands run from the bottom up, or from right to left. The first is pure color2 and the last stops
// one step short of color1. Colours are read as 0xRRGGBB, with red in the high byte, unlike a
// COLORREF.
void FillGradientBands(HDC dc, const RECT& rect, DWORD color1, DWORD color2, bool vertical, int steps)
{
    const BandLayout bands = BandsFor(steps);
    const long long width = rect.right - rect.left;
    const long long height = rect.bottom - rect.top;
    auto channel = [](DWORD color, int shift) { return static_cast<long long>((color >> shift) & 0xFF); };
    for (int i = 0; i < bands.count; ++i) {
        // With 4 bands, color2 at 0 and color1 at 200, band 1 gets (3 * 0 + 1 * 200) >> 2 = 50.
        auto mixed = [&](int shift) {
            return static_cast<BYTE>(
                ((bands.count - i) * channel(color2, shift) + i * channel(color1, shift)) >> bands.shift);
        };
        HBRUSH brush = CreateSolidBrush(RGB(mixed(16), mixed(8), mixed(0)));
        RECT band = rect;
        // Each band ends where the next begins because both use the same formula. A height of 10
        // in 4 bands gives offsets 0, 2, 5, 7 and 10, without gaps.
        if (vertical) {
            band.top = static_cast<LONG>(rect.bottom - ((height * (i + 1)) >> bands.shift));
            band.bottom = static_cast<LONG>(rect.bottom - ((height * i) >> bands.shift));
        } else {
            band.left = static_cast<LONG>(rect.right - ((width * (i + 1)) >> bands.shift));
            band.right = static_cast<LONG>(rect.right - ((width * i) >> bands.shift));
        }
        // A rectangle with fewer pixels than bands yields empty strips, which are skipped; the
        // brush is still deleted.
        if (band.bottom > band.top && band.right > band.left)
            FillRect(dc, &band, brush);
        DeleteObject(brush);
    }
}

}
