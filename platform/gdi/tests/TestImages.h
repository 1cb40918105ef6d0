/*
 * Encodes small pictures and returns them as the bytes of a whole file, so that decoding tests
 * need no files from outside. PNG, JPEG and GIF go through their libraries, while BMP and ICO are
 * put together field by field and share one routine for the bitmap inside. The GIF encoder takes
 * palette indices per frame; the others start from straight-alpha pixels.
 */
#pragma once

// Small image files made in memory with the encoder libraries, for decoding tests.
#include <cairo.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gif_lib.h>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace testimages {

using Bytes = std::vector<unsigned char>;

// ARGB, straight alpha, rows top-down.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

// The pixel at (0, 0) is a, and b stands wherever x + y is odd. Passing the same colour twice
// gives a solid picture.
inline Pixels Checker(int width, int height, std::uint32_t a, std::uint32_t b)
{
    Pixels pixels { width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height) };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.argb[static_cast<std::size_t>(y) * width + x] = ((x + y) % 2) ? b : a;
    return pixels;
}

inline Bytes Png(const Pixels& pixels)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels.width, pixels.height);
    // Cairo wants a flush before its pixels are touched directly and a mark_dirty afterwards;
    // otherwise it may work from stale contents.
    cairo_surface_flush(surface);
    auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < pixels.height; ++y) {
        // The stride is in bytes and is chosen by cairo, so rows are found by it and not by the
        // width.
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint32_t p = pixels.At(x, y);
            const std::uint32_t alpha = p >> 24;
            // Cairo stores premultiplied colour; adding 127 rounds to the nearest value. White at
            // alpha 0x80 gives (255 * 128 + 127) / 255 = 128.
            auto pre = [alpha](std::uint32_t c) { return (c * alpha + 127) / 255; };
            row[x] = (alpha << 24) | (pre((p >> 16) & 0xFF) << 16) | (pre((p >> 8) & 0xFF) << 8) | pre(p & 0xFF);
        }
    }
    cairo_surface_mark_dirty(surface);
    Bytes bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* out = static_cast<Bytes*>(closure);
            out->insert(out->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

inline Bytes Jpeg(const Pixels& pixels)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer the library allocates one itself. The pointer and size are final only
    // after jpeg_finish_compress, and the caller has to free the buffer.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = pixels.width;
    info.image_height = pixels.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Derives its settings from in_color_space, which therefore has to be set before this call.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(pixels.width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop. Alpha is dropped,
    // as JPEG has none.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint32_t p = pixels.At(x, static_cast<int>(info.next_scanline));
            row[x * 3] = (p >> 16) & 0xFF;
            row[x * 3 + 1] = (p >> 8) & 0xFF;
            row[x * 3 + 2] = p & 0xFF;
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(buffer, buffer + size);
    free(buffer);
    return bytes;
}

// Frames of palette indices into a fixed palette (0 black, 1 red, 2 green, 3 blue); index 3 may be
// transparent.
struct GifFrame {
    int left, top, width, height;
    std::vector<GifPixelType> indices;
    // In hundredths of a second, the unit of the format.
    int delay = 10;
    int disposal = DISPOSAL_UNSPECIFIED;
    int transparent = NO_TRANSPARENT_COLOR;
};

inline Bytes Gif(int width, int height, const std::vector<GifFrame>& frames)
{
    Bytes bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(
        &bytes,
        [](GifFileType* file, const GifByteType* data, int length) {
            auto* out = static_cast<Bytes*>(file->UserData);
            out->insert(out->end(), data, data + length);
            return length;
        },
        &error);
    GifColorType colors[4] = { { 0, 0, 0 }, { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 } };
    ColorMapObject* map = GifMakeMapObject(4, colors);
    // Graphics control extensions belong to GIF89a, and the version goes out with the screen
    // descriptor, so it is set first.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 2, 0, map);
    for (const auto& frame : frames) {
        // The control block applies to the image that follows it, so it is written before the
        // frame's descriptor.
        GraphicsControlBlock control { frame.disposal, false, frame.delay, frame.transparent };
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
        // The null map makes the frame use the global palette.
        EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, false, nullptr);
        for (int y = 0; y < frame.height; ++y)
            EGifPutLine(
                gif, const_cast<GifPixelType*>(&frame.indices[static_cast<std::size_t>(y) * frame.width]), frame.width);
    }
    // Writes the trailer and frees the GIF handle. The library copied the colour map, so the one
    // made here is freed separately.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return bytes;
}

// Appends the lowest size bytes, least significant first: 0x1234 with size 2 becomes 0x34, 0x12.
// The size must not exceed 4, the width of the value.
inline void PutLE(Bytes& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A 32-bit BITMAPINFOHEADER followed by bottom-up BGRA rows; for icons the height is doubled and an
// AND mask follows.
inline void PutDib(Bytes& bytes, const Pixels& pixels, bool icon)
{
    PutLE(bytes, 40, 4);
    PutLE(bytes, pixels.width, 4);
    PutLE(bytes, pixels.height * (icon ? 2 : 1), 4);
    PutLE(bytes, 1, 2);
    PutLE(bytes, 32, 2);
    // Six zero fields, beginning with BI_RGB as the compression, complete the 40 bytes.
    for (int i = 0; i < 6; ++i)
        PutLE(bytes, 0, 4);
    // An ARGB value written low byte first gives the order B, G, R, A. Rows of 32-bit pixels are
    // multiples of 4 bytes already and need no padding.
    for (int y = pixels.height - 1; y >= 0; --y)
        for (int x = 0; x < pixels.width; ++x)
            PutLE(bytes, pixels.At(x, y), 4);
    if (icon) {
        // One bit per pixel, padded to 4 bytes: a width of 6 gives (37 / 32) * 4 = 4 bytes a row.
        // The zeros mask nothing out.
        const int maskRow = ((pixels.width + 31) / 32) * 4;
        bytes.insert(bytes.end(), static_cast<std::size_t>(maskRow) * pixels.height, 0);
    }
}

inline Bytes Bmp(const Pixels& pixels)
{
    Bytes dib;
    PutDib(dib, pixels, false);
    Bytes bytes { 'B', 'M' };
    PutLE(bytes, static_cast<std::uint32_t>(14 + dib.size()), 4);
    PutLE(bytes, 0, 4);
    // The pixels start after the 14-byte file header and the 40-byte bitmap header.
    PutLE(bytes, 54, 4);
    bytes.insert(bytes.end(), dib.begin(), dib.end());
    return bytes;
}

inline Bytes Ico(const Pixels& pixels)
{
    Bytes dib;
    PutDib(dib, pixels, true);
    Bytes bytes;
    PutLE(bytes, 0, 2);
    PutLE(bytes, 1, 2);
    PutLE(bytes, 1, 2);
    // The field has one byte, so 256 is stored as 0, which the format reads as 256.
    bytes.push_back(static_cast<unsigned char>(pixels.width));
    bytes.push_back(static_cast<unsigned char>(pixels.height));
    bytes.push_back(0);
    bytes.push_back(0);
    PutLE(bytes, 1, 2);
    PutLE(bytes, 32, 2);
    PutLE(bytes, static_cast<std::uint32_t>(dib.size()), 4);
    // The picture follows the 6-byte directory and its single 16-byte entry.
    PutLE(bytes, 22, 4);
    bytes.insert(bytes.end(), dib.begin(), dib.end());
    return bytes;
}

}
