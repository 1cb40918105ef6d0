#include "app/e2e/Screenshot.h"

#include <cairo.h>

#include <algorithm>

namespace e2e {

std::filesystem::path ScreenshotFolder()
{
    const std::filesystem::path folder = VEXTOR_E2E_SCREENSHOTS;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::filesystem::path SavePng(const Image& image, const std::string& name)
{
    if (image.Empty())
        return {};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&image.pixels[static_cast<size_t>(y) * image.width], image.width,
            reinterpret_cast<std::uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride));
    cairo_surface_mark_dirty(surface);
    const std::filesystem::path file = ScreenshotFolder() / (name + ".png");
    const bool written = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written ? file : std::filesystem::path();
}

}
