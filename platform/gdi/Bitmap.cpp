/*
 * Creates bitmaps backed by 32-bit surfaces, copies their pixels out, describes bitmaps and fonts
 * to callers, and makes solid brushes. Creation wraps a Surface in a BitmapObject and registers
 * it, and the registration yields the handle. The reading functions look that handle up again and
 * hold a shared pointer while they work. Bad arguments give null or 0, but not every refusal sets
 * the last error.
 */
#include "platform/base/WinError.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <cstring>
#include <limits>

using platform::BitmapObject;
using platform::DeviceContext;
using platform::Surface;

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    // The DC is only checked for validity; the new surface takes nothing from it.
    if (!DeviceContext::FromHandle(dc) || width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // An empty size still gives a bitmap, of one pixel.
    auto surface = Surface::Create(std::max(width, 1), std::max(height, 1));
    if (!surface) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return static_cast<HBITMAP>(platform::RegisterGdiObject(std::make_shared<BitmapObject>(std::move(surface))));
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD)
{
    if (bits)
        *bits = nullptr;
    // A null DC is accepted here, but a handle that is not null must be a live DC. The caller's
    // pointer has already been cleared, so it reads null after any failure.
    if ((dc && !DeviceContext::FromHandle(dc)) || !info || usage != DIB_RGB_COLORS || section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The smallest LONG is refused because negating it to get the row count would overflow.
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // Only the 32-bit layout that the surfaces use is offered.
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biBitCount != 32 || header.biCompression != BI_RGB
        || header.biPlanes != 1 || header.biWidth <= 0 || header.biHeight == 0
        || header.biHeight == std::numeric_limits<LONG>::min()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto surface = Surface::Create(header.biWidth, header.biHeight < 0 ? -header.biHeight : header.biHeight);
    if (!surface) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The address is taken before the surface is moved into the bitmap, since the local pointer is
    // empty afterwards.
    BYTE* pixels = surface->Pixels();
    auto bitmap = std::make_shared<BitmapObject>(std::move(surface));
    // This flag makes GetObjectW report the pixel address, which it leaves null for other bitmaps.
    bitmap->dibSection = true;
    if (bits)
        *bits = pixels;
    return static_cast<HBITMAP>(platform::RegisterGdiObject(std::move(bitmap)));
}

// Works in two modes. With null bits it fills in the header from the surface and returns its
// height, so a caller can size a buffer; otherwise it copies the requested lines in the header's
// layout and returns how many came from the surface.
int GetDIBits(HDC dc, HBITMAP bitmapHandle, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage)
{
    auto bitmap = platform::FindGdiObjectOf<BitmapObject>(bitmapHandle);
    if (!DeviceContext::FromHandle(dc) || !bitmap || !info || usage != DIB_RGB_COLORS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const Surface& surface = *bitmap->surface;
    BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    if (!bits) {
        header.biWidth = surface.Width();
        header.biHeight = surface.Height();
        header.biPlanes = 1;
        header.biBitCount = 32;
        header.biCompression = BI_RGB;
        header.biSizeImage = static_cast<DWORD>(surface.Width() * 4 * surface.Height());
        return surface.Height();
    }
    const int depth = header.biBitCount;
    if ((depth != 24 && depth != 32) || header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight == 0)
        return 0;
    const bool bottomUp = header.biHeight > 0;
    // Widened before the negation, so even the smallest LONG has a valid magnitude.
    const long long height = bottomUp ? header.biHeight : -static_cast<long long>(header.biHeight);
    // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32
    // gives 3 words, hence 12 bytes.
    const std::size_t rowBytes = ((static_cast<std::size_t>(header.biWidth) * depth + 31) / 32) * 4;
    const int width = std::min<int>(header.biWidth, surface.Width());
    auto* out = static_cast<BYTE*>(bits);
    int copied = 0;
    for (long long line = start; line < static_cast<long long>(start) + lines && line < height; ++line) {
        // Line numbers count from the bottom in a bottom-up layout.
        const long long sourceRow = bottomUp ? height - 1 - line : line;
        BYTE* target = out + static_cast<std::size_t>(line - start) * rowBytes;
        std::memset(target, 0, rowBytes);
        // The row was zeroed first, so a line beyond the surface stays blank and is not counted.
        // Columns to the right of the surface stay zero in the same way.
        if (sourceRow >= surface.Height())
            continue;
        const DWORD* source = surface.Row(static_cast<int>(sourceRow));
        for (int x = 0; x < width; ++x) {
            const DWORD pixel = source[x];
            BYTE* dst = target + static_cast<std::size_t>(x) * (depth / 8);
            // The lowest byte goes first: 0x11223344 is written as 44 33 22, followed by 11 only
            // at 32 bits.
            dst[0] = static_cast<BYTE>(pixel);
            dst[1] = static_cast<BYTE>(pixel >> 8);
            dst[2] = static_cast<BYTE>(pixel >> 16);
            if (depth == 32)
                dst[3] = static_cast<BYTE>(pixel >> 24);
        }
        ++copied;
    }
    return copied;
}

// A null buffer asks for the size needed. A bitmap description is all or nothing, so a short
// buffer gets 0, whereas a font description is cut to the size given.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer)
{
    auto found = platform::FindGdiObject(object);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (auto bitmap = std::dynamic_pointer_cast<BitmapObject>(found)) {
        if (!buffer)
            return sizeof(BITMAP);
        if (size < static_cast<int>(sizeof(BITMAP)))
            return 0;
        const Surface& surface = *bitmap->surface;
        BITMAP info { 0, surface.Width(), surface.Height(), surface.Stride(), 1, 32,
            bitmap->dibSection ? surface.Pixels() : nullptr };
        std::memcpy(buffer, &info, sizeof(info));
        return sizeof(BITMAP);
    }
    if (auto font = std::dynamic_pointer_cast<platform::FontObject>(found)) {
        if (!buffer)
            return sizeof(LOGFONTW);
        const int count = std::min<int>(size, sizeof(LOGFONTW));
        if (count <= 0)
            return 0;
        std::memcpy(buffer, &font->logFont, count);
        return count;
    }
    return 0;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    // The mask keeps the 24 colour bits and drops whatever the caller left in the top byte.
    return static_cast<HBRUSH>(
        platform::RegisterGdiObject(std::make_shared<platform::BrushObject>(color & 0xFFFFFF, false)));
}
