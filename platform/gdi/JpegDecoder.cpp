/*
 * Decodes a JPEG in memory into one opaque surface. The library reports fatal errors through a
 * callback that must not return, so the callbacks jump back into ReadJpeg, which frees the decoder
 * and the surface and reports failure. DecodeJpeg stays outside the jump and is where the raw
 * pointer becomes owned by the image.
 */
#include "platform/gdi/ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

namespace platform {

namespace {

    struct JpegError {
        // Has to stay the first member: the callbacks get a pointer to it and cast that to
        // JpegError to reach jump.
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    };

    [[noreturn]] void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

    // Warnings are ignored, except a truncated file: the decoder would fill the rest with grey.
    void OnJpegMessage(j_common_ptr info, int level)
    {
        if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
            std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
    }

    // Kept free of objects with destructors: a decoder error leaves it through longjmp.
    bool ReadJpeg(const BYTE* data, std::size_t size, Surface** result, bool* tooLarge)
    {
        jpeg_decompress_struct info;
        JpegError error;
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = OnJpegError;
        error.manager.emit_message = OnJpegMessage;
        // volatile because it changes after setjmp: without it the value seen after a longjmp
        // would be indeterminate, and the delete could miss the surface or hit a stray pointer.
        Surface* volatile surface = nullptr;
        if (setjmp(error.jump)) {
            jpeg_destroy_decompress(&info);
            delete surface;
            return false;
        }
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
        jpeg_read_header(&info, TRUE);
        if (!ImageSizeAllowed(info.image_width, info.image_height)) {
            *tooLarge = true;
            jpeg_destroy_decompress(&info);
            return false;
        }
        // Matches the surface's pixel order and fills alpha with 255, so no Premultiply is needed.
        info.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&info);
        surface = Surface::Create(static_cast<int>(info.output_width), static_cast<int>(info.output_height)).release();
        if (!surface) {
            *tooLarge = true;
            jpeg_destroy_decompress(&info);
            return false;
        }
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = surface->Pixels() + static_cast<std::size_t>(info.output_scanline) * surface->Stride();
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        *result = surface;
        return true;
    }

}

DecodeResult DecodeJpeg(const BYTE* data, std::size_t size, DecodedImage& image)
{
    Surface* surface = nullptr;
    bool tooLarge = false;
    if (!ReadJpeg(data, size, &surface, &tooLarge))
        return tooLarge ? DecodeResult::TooLarge : DecodeResult::Corrupt;
    image.format = ImageFormat::Jpeg;
    image.frames.emplace_back(surface);
    image.delays.push_back(0);
    return DecodeResult::Ok;
}

}
