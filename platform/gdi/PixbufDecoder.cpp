/*
 * Decodes BMP and ICO data through gdk-pixbuf into one premultiplied surface. A BMP first passes a
 * check of its own header, which looks at its size and at whether the pixel rows are all there.
 * The loader then gets the whole buffer at once, a callback notes whether the announced size is
 * allowed, and the finished picture is copied out pixel by pixel. The surface holds its own
 * pixels, so the loader can be released at the end.
 */
#include "platform/gdi/ImageDecoder.h"

#include <cstring>
#include <gdk-pixbuf/gdk-pixbuf.h>

namespace platform {

namespace {

    LONG ReadLong(const BYTE* data)
    {
        // The top byte is shifted as unsigned, since 0x80 or more shifted by 24 would not fit an
        // int.
        return static_cast<LONG>(data[0] | (data[1] << 8) | (data[2] << 16) | (DWORD(data[3]) << 24));
    }
    SHORT ReadShort(const BYTE* data) { return static_cast<SHORT>(data[0] | (data[1] << 8)); }

    // The BMP header gives the size before the decoder allocates it.
    bool BmpHeaderAllowed(const BYTE* data, std::size_t size)
    {
        // 26 bytes cover the 14-byte file header and the fields up to offset 25, the last one read
        // without a further size test.
        if (size < 26)
            return false;
        const LONG headerSize = ReadLong(data + 14);
        long long width = 0;
        long long height = 0;
        if (headerSize == 12) {
            width = ReadShort(data + 18);
            height = ReadShort(data + 20);
        } else {
            width = ReadLong(data + 18);
            height = ReadLong(data + 22);
        }
        // Top-down bitmaps store a negative height; in long long even the lowest LONG can be
        // negated.
        if (height < 0)
            height = -height;
        if (!ImageSizeAllowed(width, height))
            return false;
        // Uncompressed pixel rows must all be present: the decoder would accept a cut-off file.
        const DWORD compression = headerSize >= 40 && size >= 34 ? static_cast<DWORD>(ReadLong(data + 30)) : 0;
        const int depth = headerSize == 12 ? ReadShort(data + 24) : (size >= 30 ? ReadShort(data + 28) : 0);
        if (compression == 0 && depth > 0) {
            // Rows are padded to four bytes: 5 pixels at 24 bits are 120 bits, which (120 + 31) /
            // 32 * 4 turns into 16 bytes.
            const long long rowBytes = ((width * depth + 31) / 32) * 4;
            const long long pixelOffset = static_cast<DWORD>(ReadLong(data + 10));
            if (pixelOffset + rowBytes * height > static_cast<long long>(size))
                return false;
        }
        return true;
    }

    struct SizeCheck {
        bool allowed = true;
    };

    void OnSizePrepared(GdkPixbufLoader*, int width, int height, gpointer data)
    {
        if (!ImageSizeAllowed(width, height))
            static_cast<SizeCheck*>(data)->allowed = false;
    }

}

DecodeResult DecodeWithPixbuf(const BYTE* data, std::size_t size, ImageFormat format, DecodedImage& image)
{
    if (format == ImageFormat::Bmp && !BmpHeaderAllowed(data, size))
        return DecodeResult::Corrupt;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(format == ImageFormat::Bmp ? "bmp" : "ico", nullptr);
    if (!loader)
        return DecodeResult::UnknownFormat;
    SizeCheck check;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared), &check);
    const bool written = gdk_pixbuf_loader_write(loader, data, size, nullptr);
    const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    // The pixbuf belongs to the loader, so it is not released separately and must not be used
    // after the unref below.
    GdkPixbuf* pixbuf = written && closed && check.allowed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    DecodeResult result = check.allowed ? DecodeResult::Corrupt : DecodeResult::TooLarge;
    const int width = pixbuf ? gdk_pixbuf_get_width(pixbuf) : 0;
    const int height = pixbuf ? gdk_pixbuf_get_height(pixbuf) : 0;
    const int channels = pixbuf ? gdk_pixbuf_get_n_channels(pixbuf) : 0;
    if (pixbuf && gdk_pixbuf_get_bits_per_sample(pixbuf) == 8 && (channels == 3 || channels == 4)
        && ImageSizeAllowed(width, height)) {
        auto surface = Surface::Create(width, height);
        if (surface) {
            const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
            const int stride = gdk_pixbuf_get_rowstride(pixbuf);
            for (int y = 0; y < height; ++y) {
                const guchar* source = pixels + static_cast<std::size_t>(y) * stride;
                DWORD* row = surface->Row(y);
                for (int x = 0; x < width; ++x, source += channels) {
                    // Source bytes run red, green, blue and are repacked as 0xAARRGGBB; a picture
                    // without alpha counts as opaque.
                    const DWORD alpha = channels == 4 ? source[3] : 255;
                    row[x] = (alpha << 24) | (DWORD(source[0]) << 16) | (DWORD(source[1]) << 8) | source[2];
                }
            }
            Premultiply(*surface);
            image.format = format;
            image.frames.push_back(std::move(surface));
            image.delays.push_back(0);
            result = DecodeResult::Ok;
        }
    }
    g_object_unref(loader);
    return result;
}

}
