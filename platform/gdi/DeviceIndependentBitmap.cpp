/*
 * Turns a packed device-independent bitmap into a registered bitmap object of opaque 32-bit
 * pixels. CreateDIBitmap has ReadLayout check the header and reduce its variants to one DibLayout,
 * creates a surface of that size and fills it row by row. PixelAt decodes a pixel by its bit
 * count, through PaletteColour for indexed formats and ScaledChannel for masked ones. The decoders
 * check neither the layout nor the row length, so ReadLayout must have succeeded first.
 */
#include "platform/base/WinError.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/ImageDecoder.h"

#include <bit>
#include <cstring>

using platform::BitmapObject;
using platform::DeviceContext;
using platform::Surface;

namespace {

// The table pointer refers into the caller's info block and is not owned. Masks are in the order
// red, green, blue.
struct DibLayout {
    long long width = 0;
    long long height = 0;
    bool bottomUp = true;
    int bitCount = 0;
    DWORD compression = BI_RGB;
    const BYTE* table = nullptr;
    int tableEntrySize = 4;
    int tableEntries = 0;
    DWORD masks[3] {};
};

bool ReadLayout(const BITMAPINFOHEADER* header, const BITMAPINFO* info, DibLayout& layout)
{
    // Without an info block only the size is read.
    const auto* base = reinterpret_cast<const BYTE*>(info);
    // The old core header has 16-bit unsigned sizes and no compression field, so its rows stay
    // bottom-up and its colours take three bytes.
    if (header->biSize == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        std::memcpy(&core, header, sizeof(core));
        layout.width = core.bcWidth;
        layout.height = core.bcHeight;
        layout.bitCount = core.bcBitCount;
        layout.tableEntrySize = 3;
        if (core.bcPlanes != 1)
            return false;
    } else {
        if (header->biSize < sizeof(BITMAPINFOHEADER) || header->biPlanes != 1)
            return false;
        layout.width = header->biWidth;
        layout.bottomUp = header->biHeight > 0;
        // Widening before the negation keeps the lowest 32-bit height from overflowing.
        layout.height = header->biHeight < 0 ? -static_cast<long long>(header->biHeight) : header->biHeight;
        layout.bitCount = header->biBitCount;
        layout.compression = header->biCompression;
    }
    const int bits = layout.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    if (layout.compression == BI_BITFIELDS) {
        if (bits != 16 && bits != 32)
            return false;
        // A plain info header is followed by its three masks; the larger headers hold them at that place.
        if (base)
            std::memcpy(layout.masks, base + sizeof(BITMAPINFOHEADER), sizeof(layout.masks));
    } else if (layout.compression == BI_RGB && bits == 16) {
        layout.masks[0] = 0x7C00;
        layout.masks[1] = 0x03E0;
        layout.masks[2] = 0x001F;
    } else if (layout.compression != BI_RGB) {
        return false;
    }
    if (bits <= 8) {
        layout.tableEntries = 1 << bits;
        // The entry size is tested first because a core header has no biClrUsed. With 4 bits, a
        // count of 10 gives 10 entries; zero or anything from 16 up gives 16.
        if (layout.tableEntrySize == 4 && header->biClrUsed && header->biClrUsed < DWORD(layout.tableEntries))
            layout.tableEntries = static_cast<int>(header->biClrUsed);
        layout.table = base ? base + header->biSize : nullptr;
    }
    return platform::ImageSizeAllowed(layout.width, layout.height);
}

BYTE ScaledChannel(DWORD pixel, DWORD mask)
{
    // A zero mask must leave here: the shift below would be 32 and the divisor zero.
    if (!mask)
        return 0;
    const int shift = std::countr_zero(mask);
    const DWORD top = mask >> shift;
    // Stretches the channel to 0..255. Mask 0x03E0 and pixel 0x0200 give shift 5, top 31 and value
    // 16, so 16 * 255 / 31 = 131.
    return static_cast<BYTE>(((pixel & mask) >> shift) * 255 / top);
}

DWORD PaletteColour(const DibLayout& layout, unsigned index)
{
    // An index past a shortened table gives opaque black instead of reading beyond it.
    if (index >= static_cast<unsigned>(layout.tableEntries))
        return 0xFF000000;
    const BYTE* entry = layout.table + static_cast<std::size_t>(index) * layout.tableEntrySize;
    return 0xFF000000 | (DWORD(entry[2]) << 16) | (DWORD(entry[1]) << 8) | entry[0];
}

DWORD PixelAt(const DibLayout& layout, const BYTE* row, long long x)
{
    switch (layout.bitCount) {
    case 1:
        // The leftmost pixel is in the highest bit: x = 10 reads byte 1, bit 5.
        return PaletteColour(layout, (row[x / 8] >> (7 - x % 8)) & 1);
    case 4:
        return PaletteColour(layout, (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F);
    case 8:
        return PaletteColour(layout, row[x]);
    case 24:
        return 0xFF000000 | (DWORD(row[x * 3 + 2]) << 16) | (DWORD(row[x * 3 + 1]) << 8) | row[x * 3];
    default:
        break;
    }
    DWORD value = 0;
    if (layout.bitCount == 16)
        value = row[x * 2] | (DWORD(row[x * 2 + 1]) << 8);
    else
        std::memcpy(&value, row + x * 4, 4);
    // The fourth byte of a plain 32-bit pixel is dropped, as it is not taken for alpha.
    if (layout.bitCount == 32 && layout.compression == BI_RGB)
        return 0xFF000000 | (value & 0x00FFFFFF);
    return 0xFF000000 | (DWORD(ScaledChannel(value, layout.masks[0])) << 16)
        | (DWORD(ScaledChannel(value, layout.masks[1])) << 8) | ScaledChannel(value, layout.masks[2]);
}

}

// A device-dependent bitmap has no alpha: every pixel comes out opaque.
HBITMAP CreateDIBitmap(
    HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info, UINT usage)
{
    DibLayout layout;
    if ((dc && !DeviceContext::FromHandle(dc)) || !header || usage != DIB_RGB_COLORS
        || ((init & CBM_INIT) && (!bits || !info)) || !ReadLayout(header, (init & CBM_INIT) ? info : nullptr, layout)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto surface = Surface::Create(static_cast<int>(layout.width), static_cast<int>(layout.height));
    if (!surface) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (init & CBM_INIT) {
        // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, so (120 + 31) / 32 * 4
        // = 16 bytes.
        const long long stride = (layout.width * layout.bitCount + 31) / 32 * 4;
        const auto* rows = static_cast<const BYTE*>(bits);
        for (long long y = 0; y < layout.height; ++y) {
            // The surface is top-down, so a bottom-up source of height 3 supplies its row 2 for y
            // = 0.
            const BYTE* row = rows + (layout.bottomUp ? layout.height - 1 - y : y) * stride;
            DWORD* target = surface->Row(static_cast<int>(y));
            for (long long x = 0; x < layout.width; ++x)
                target[x] = PixelAt(layout, row, x);
        }
    }
    return static_cast<HBITMAP>(platform::RegisterGdiObject(std::make_shared<BitmapObject>(std::move(surface))));
}
