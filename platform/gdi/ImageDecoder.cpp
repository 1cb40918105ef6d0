/*
 * Picks a decoder by the first bytes of the data, whatever the file was called, and holds the size
 * limits and the alpha conversion that decoders share. DecodeImage empties the result before it
 * dispatches, so an unknown format leaves no frames from an earlier call.
 */
#include "platform/gdi/ImageDecoder.h"

#include <cstring>

namespace platform {

bool ImageSizeAllowed(long long width, long long height)
{
    // The sides are checked first, which keeps the product small: 16384 by 4096 is just allowed,
    // 16384 by 4097 is not.
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide
        && width * height <= kMaxImagePixels;
}

void Premultiply(Surface& surface)
{
    for (int y = 0; y < surface.Height(); ++y) {
        DWORD* row = surface.Row(y);
        for (int x = 0; x < surface.Width(); ++x) {
            const DWORD pixel = row[x];
            const DWORD alpha = pixel >> 24;
            if (alpha == 255)
                continue;
            // Adding 127 rounds to nearest: channel 200 at alpha 128 gives 25727 / 255 = 100.
            auto scale = [alpha](DWORD channel) { return (channel * alpha + 127) / 255; };
            row[x] = (alpha << 24) | (scale((pixel >> 16) & 0xFF) << 16) | (scale((pixel >> 8) & 0xFF) << 8)
                | scale(pixel & 0xFF);
        }
    }
}

DecodeResult DecodeImage(const BYTE* data, std::size_t size, DecodedImage& image)
{
    image = DecodedImage();
    if (!data || size < 4)
        return DecodeResult::UnknownFormat;
    auto startsWith = [&](const char* signature, std::size_t length) {
        return size >= length && std::memcmp(data, signature, length) == 0;
    };
    if (startsWith("\x89PNG\r\n\x1a\n", 8))
        return DecodePng(data, size, image);
    if (startsWith("GIF87a", 6) || startsWith("GIF89a", 6))
        return DecodeGif(data, size, image);
    if (startsWith("\xFF\xD8\xFF", 3))
        return DecodeJpeg(data, size, image);
    if (startsWith("BM", 2))
        return DecodeWithPixbuf(data, size, ImageFormat::Bmp, image);
    if (startsWith("\0\0\1\0", 4))
        return DecodeWithPixbuf(data, size, ImageFormat::Ico, image);
    return DecodeResult::UnknownFormat;
}

}
