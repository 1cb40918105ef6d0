/*
 * Decodes a PNG through libpng's simplified interface: read the header, check the size, then let
 * the library write straight-alpha BGRA rows into the surface, which is premultiplied in place.
 */
#include "platform/gdi/ImageDecoder.h"

#include <png.h>

namespace platform {

DecodeResult DecodePng(const BYTE* data, std::size_t size, DecodedImage& image)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size))
        return DecodeResult::Corrupt;
    if (!ImageSizeAllowed(png.width, png.height)) {
        png_image_free(&png);
        return DecodeResult::TooLarge;
    }
    png.format = PNG_FORMAT_BGRA;
    auto surface = Surface::Create(static_cast<int>(png.width), static_cast<int>(png.height));
    if (!surface) {
        png_image_free(&png);
        return DecodeResult::TooLarge;
    }
    // This call frees the library's state whether it succeeds or fails, hence no png_image_free
    // from here on.
    if (!png_image_finish_read(&png, nullptr, surface->Pixels(), surface->Stride(), nullptr))
        return DecodeResult::Corrupt;
    Premultiply(*surface);
    image.format = ImageFormat::Png;
    image.frames.push_back(std::move(surface));
    image.delays.push_back(0);
    return DecodeResult::Ok;
}

}
