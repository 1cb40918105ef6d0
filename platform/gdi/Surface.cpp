#include "platform/gdi/Surface.h"

#include <cstdlib>

namespace platform {

Surface::Surface(BYTE* pixels, int width, int height, int stride, bool owned)
    : m_pixels(pixels)
    , m_width(width)
    , m_height(height)
    , m_stride(stride)
    , m_owned(owned)
    , m_cairo(cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride))
{
}

Surface::~Surface()
{
    if (m_opaque)
        cairo_surface_destroy(m_opaque);
    cairo_surface_destroy(m_cairo);
    if (m_owned)
        std::free(m_pixels);
}

std::unique_ptr<Surface> Surface::Create(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    const long long bytes = static_cast<long long>(width) * height * 4;
    if (bytes > kMaxBytes)
        return nullptr;
    auto* pixels = static_cast<BYTE*>(std::calloc(static_cast<std::size_t>(bytes), 1));
    if (!pixels)
        return nullptr;
    std::unique_ptr<Surface> surface(new Surface(pixels, width, height, width * 4, true));
    if (cairo_surface_status(surface->m_cairo) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

std::unique_ptr<Surface> Surface::Wrap(BYTE* pixels, int width, int height, int stride)
{
    if (!pixels || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || stride < width * 4
        || stride % 4 != 0)
        return nullptr;
    std::unique_ptr<Surface> surface(new Surface(pixels, width, height, stride, false));
    if (cairo_surface_status(surface->m_cairo) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

cairo_surface_t* Surface::OpaqueCairo()
{
    if (!m_opaque)
        m_opaque = cairo_image_surface_create_for_data(m_pixels, CAIRO_FORMAT_RGB24, m_width, m_height, m_stride);
    return m_opaque;
}

}
