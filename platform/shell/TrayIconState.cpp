/*
 * Turns clicks on the icon into posted window messages and an icon handle into the pixel layout
 * that TrayIconState carries.
 */
#include "platform/shell/TrayIconState.h"

#include "platform/gdi/Gdi.h"
#include "platform/window/WinUser.h"

namespace platform {

// Posts and does not send, so callers on the bus thread or holding a lock do not wait for the
// window.
void ReportTrayClick(const TrayIconState& state, UINT mouseMessage)
{
    if (state.callbackMessage)
        PostMessageW(state.window, state.callbackMessage, state.id, static_cast<LPARAM>(mouseMessage));
}

// Writes to state only on success; a failed read keeps the previous picture.
bool ReadIconPixels(HICON icon, TrayIconState& state)
{
    ICONINFO info {};
    if (!icon || !GetIconInfo(icon, &info) || !info.hbmColor)
        return false;
    BITMAP bitmap {};
    bool read = false;
    if (GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap) && bitmap.bmWidth > 0 && bitmap.bmHeight > 0) {
        BITMAPINFO request {};
        request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        request.bmiHeader.biWidth = bitmap.bmWidth;
        // A negative height asks for rows from the top down.
        request.bmiHeader.biHeight = -bitmap.bmHeight;
        request.bmiHeader.biPlanes = 1;
        request.bmiHeader.biBitCount = 32;
        request.bmiHeader.biCompression = BI_RGB;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(bitmap.bmWidth) * bitmap.bmHeight);
        HDC dc = CreateCompatibleDC(nullptr);
        read = GetDIBits(dc, info.hbmColor, 0, bitmap.bmHeight, pixels.data(), &request, DIB_RGB_COLORS)
            == bitmap.bmHeight;
        DeleteDC(dc);
        if (read) {
            // The tray protocols want straight alpha; the layer's pixels are premultiplied.
            for (std::uint32_t& pixel : pixels) {
                std::uint32_t alpha = pixel >> 24;
                // Alpha 0 would divide by zero below, and 255 changes nothing.
                if (alpha == 0 || alpha == 255)
                    continue;
                // Rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128 = 128. The
                // cap catches a channel larger than its alpha.
                auto unpremultiply = [alpha](std::uint32_t channel) {
                    return std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha);
                };
                pixel = (alpha << 24) | (unpremultiply((pixel >> 16) & 0xFF) << 16)
                    | (unpremultiply((pixel >> 8) & 0xFF) << 8) | unpremultiply(pixel & 0xFF);
            }
            state.iconWidth = bitmap.bmWidth;
            state.iconHeight = bitmap.bmHeight;
            state.iconPixels = std::move(pixels);
        }
    }
    DeleteObject(info.hbmColor);
    return read;
}

}
