/*
 * Allocates or borrows 32-bit pixel blocks and lays Cairo surfaces over them. Create owns its
 * memory, taken from calloc or, for large blocks, from a mapping, while Wrap and View draw into
 * the caller's. View builds on Wrap and then swaps the Cairo surface for a part cut out by
 * Restrict, so the view's origin and clip must be set before that call. OpaqueCairo later goes
 * through the same Restrict, which keeps both surfaces aligned over the shared pixels.
 */
#include "platform/gdi/Surface.h"

#include "platform/base/Geometry.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

    constexpr std::size_t kHugePage = std::size_t { 2 } << 20;

    // Blocks of a huge page or more get a mapping of their own on huge-page boundaries: a
    // window-sized block then costs a few page faults instead of a thousand, and those dominated the
    // first paint. Zeroed like calloc; where the kernel offers no huge pages the advice changes nothing.
    BYTE* MapPixels(std::size_t length)
    {
        // The spare 2 MiB guarantees an aligned start with `length` bytes behind it. A 4 MiB block
        // mapped at 3 MiB reserves up to 9 MiB, keeps 4 to 8 and gives back 1 MiB at each end.
        const std::size_t reserved = length + kHugePage;
        void* mapped = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return nullptr;
        const auto start = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
        if (aligned > start)
            munmap(mapped, aligned - start);
        const std::uintptr_t end = aligned + length;
        if (start + reserved > end)
            munmap(reinterpret_cast<void*>(end), start + reserved - end);
        auto* pixels = reinterpret_cast<BYTE*>(aligned);
        madvise(pixels, length, MADV_HUGEPAGE);
        return pixels;
    }

    // munmap needs page boundaries, so the length is rounded up before MapPixels derives the end
    // from it: 4415244 bytes become 4415488 with 4096-byte pages.
    std::size_t PageRounded(std::size_t bytes)
    {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        return (bytes + page - 1) / page * page;
    }

}

Surface::Surface(BYTE* pixels, int width, int height, int stride, bool owned)
    : m_pixels(pixels)
    , m_width(width)
    , m_height(height)
    , m_stride(stride)
    , m_owned(owned)
    , m_cairo(cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride))
{
}

// The Cairo surfaces go first because they refer to the pixels. The memory must then be released
// the way it was obtained, which m_mappedLength tells.
Surface::~Surface()
{
    if (m_opaque)
        cairo_surface_destroy(m_opaque);
    cairo_surface_destroy(m_cairo);
    if (m_owned && m_mappedLength)
        munmap(m_pixels, m_mappedLength);
    else if (m_owned)
        std::free(m_pixels);
}

std::unique_ptr<Surface> Surface::Create(int width, int height)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    // Widened before multiplying: two sides of 32767 pass the check above but give about 4.29
    // billion bytes, too many for an int.
    const long long bytes = static_cast<long long>(width) * height * 4;
    if (bytes > kMaxBytes)
        return nullptr;
    const auto size = static_cast<std::size_t>(bytes);
    const std::size_t mappedLength = size >= kHugePage ? PageRounded(size) : 0;
    auto* pixels = mappedLength ? MapPixels(mappedLength) : static_cast<BYTE*>(std::calloc(size, 1));
    if (!pixels)
        return nullptr;
    std::unique_ptr<Surface> surface(new Surface(pixels, width, height, width * 4, true));
    // Set before the status check, since the early return runs the destructor, which would
    // otherwise pass a mapping to free.
    surface->m_mappedLength = mappedLength;
    if (cairo_surface_status(surface->m_cairo) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

std::unique_ptr<Surface> Surface::Wrap(BYTE* pixels, int width, int height, int stride)
{
    // The side limits are tested before `width * 4`, so that product cannot overflow. Strides in
    // multiples of 4 keep rows aligned for DWORD access.
    if (!pixels || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || stride < width * 4
        || stride % 4 != 0)
        return nullptr;
    std::unique_ptr<Surface> surface(new Surface(pixels, width, height, stride, false));
    if (cairo_surface_status(surface->m_cairo) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

std::unique_ptr<Surface> Surface::View(
    BYTE* pixels, int width, int height, int stride, POINT origin, RECT clip, std::vector<RECT> visible)
{
    auto surface = Wrap(pixels, width, height, stride);
    if (!surface)
        return nullptr;
    surface->m_view = true;
    surface->m_origin = origin;
    // The clip in the block's coordinates, inside the block.
    RECT area { clip.left + origin.x, clip.top + origin.y, clip.right + origin.x, clip.bottom + origin.y };
    const RECT block { 0, 0, width, height };
    if (!IntersectRect(&surface->m_clip, &area, &block))
        surface->m_clip = {};
    // Restrict reads m_view, m_origin and m_clip, so it comes after them.
    surface->m_cairo = surface->Restrict(surface->m_cairo);
    if (cairo_surface_status(surface->m_cairo) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // A single part equal to the clip needs no further clipping. An empty list does count as
    // partly visible, and ClipToVisible then blocks all drawing.
    surface->m_partlyVisible = !(visible.size() == 1 && EqualRect(&visible.front(), &clip));
    if (surface->m_partlyVisible)
        surface->m_visible = std::move(visible);
    return surface;
}

void Surface::ClipToVisible(cairo_t* cr) const
{
    if (m_partlyVisible)
        ClipToRects(cr, m_visible);
}

void Surface::ClipToRects(cairo_t* cr, const std::vector<RECT>& parts)
{
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    const cairo_fill_rule_t rule = cairo_get_fill_rule(cr);
    cairo_identity_matrix(cr);
    // With the winding rule overlapping parts form a union; even-odd would leave a hole where two
    // of them overlap.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
    for (const RECT& part : parts)
        cairo_rectangle(cr, part.left, part.top, part.right - part.left, part.bottom - part.top);
    // No part at all leaves an empty path: the clip then takes every pixel away.
    cairo_clip(cr);
    cairo_set_fill_rule(cr, rule);
    cairo_set_matrix(cr, &matrix);
}

// Takes over the caller's reference to `whole` and returns one the caller must release.
cairo_surface_t* Surface::Restrict(cairo_surface_t* whole) const
{
    if (!m_view)
        return whole;
    cairo_surface_t* part = cairo_surface_create_for_rectangle(
        whole, m_clip.left, m_clip.top, m_clip.right - m_clip.left, m_clip.bottom - m_clip.top);
    // With the origin at (10, 20) and the clip starting at (15, 20) in the block, the offset is
    // (-5, 0): drawing at (5, 0) lands on the part's first pixel.
    cairo_surface_set_device_offset(part, m_origin.x - m_clip.left, m_origin.y - m_clip.top);
    cairo_surface_destroy(whole);
    return part;
}

// Built on first use and kept until the destructor, so callers must not destroy it.
cairo_surface_t* Surface::OpaqueCairo()
{
    if (!m_opaque)
        m_opaque
            = Restrict(cairo_image_surface_create_for_data(m_pixels, CAIRO_FORMAT_RGB24, m_width, m_height, m_stride));
    return m_opaque;
}

}
