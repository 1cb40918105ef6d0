/*
 * Copies, scales, blends and fills rectangles on a DC's surface through Cairo. Each operation
 * resolves its handle with TargetOf, checks its arguments, and then draws between cairo_save and
 * cairo_restore, because the DC keeps its Cairo context for later calls. StretchBlt and AlphaBlend
 * read their source through SourcePattern, and BitBlt is a StretchBlt with equal sizes. FillRect
 * and the raster operations that need no source end in FillWithColor.
 */
#include "platform/base/WinError.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>

using platform::DeviceContext;
using platform::Surface;

namespace {

void SetSourceColor(cairo_t* cr, COLORREF color)
{
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

// Source pixels as a pattern whose user space is the source DC's; a copy when source and destination
// share pixels, since Cairo does not read and write one surface at once.
struct SourcePattern {
    // Borrowed from the source surface unless copy is true; only a copy is destroyed by this
    // object.
    cairo_surface_t* surface = nullptr;
    bool copy = false;
    // The source coordinates of the copy's top left pixel. They stay zero when the source is used
    // directly.
    double originX = 0;
    double originY = 0;

    SourcePattern(Surface& source, const Surface& target, bool opaque, int x, int y, int width, int height)
    {
        cairo_surface_t* view = opaque ? source.OpaqueCairo() : source.Cairo();
        // Two DCs can lead to the same surface, so the test compares surfaces and not handles.
        if (&source != &target) {
            surface = view;
            return;
        }
        copy = true;
        originX = x;
        originY = y;
        // Only the requested rectangle is copied, at least one pixel each way. The opaque form
        // uses RGB24, which carries no alpha.
        surface = cairo_image_surface_create(
            opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
        cairo_t* cr = cairo_create(surface);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        // The negative offset brings source pixel (x, y) to the corner of the copy.
        cairo_set_source_surface(cr, view, -x, -y);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    ~SourcePattern()
    {
        if (copy)
            cairo_surface_destroy(surface);
    }
    // A second object with the same pointer would destroy the copy twice.
    SourcePattern(const SourcePattern&) = delete;
    SourcePattern& operator=(const SourcePattern&) = delete;

    // Maps destination (x, y, width, height) onto source (sx, sy, sw, sh).
    void Apply(cairo_t* cr, double x, double y, double width, double height, double sx, double sy, double sw, double sh,
        bool smooth) const
    {
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
        const double scaleX = sw / width;
        const double scaleY = sh / height;
        cairo_matrix_t matrix;
        // A Cairo pattern matrix leads from destination to source. With x 10, width 20, sx 5 and
        // sw 40 the scale is 2 and the offset 5 - 20 = -15, so 10 maps to 5 and 30 to 45. For a
        // copy whose originX is 5 the offset is -20, and 10 maps to the copy's column 0.
        cairo_matrix_init(&matrix, scaleX, 0, 0, scaleY, sx - originX - x * scaleX, sy - originY - y * scaleY);
        cairo_pattern_set_matrix(pattern, &matrix);
        const bool unscaled = scaleX == 1.0 && scaleY == 1.0;
        // Pixels that map one to one need no interpolation. When scaling, PAD repeats the edge
        // pixels, so samples taken at the border do not mix with the transparency outside the
        // source.
        cairo_pattern_set_filter(pattern, unscaled || !smooth ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(pattern, unscaled ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_PAD);
        cairo_set_source(cr, pattern);
        // The context holds its own reference to the pattern, so this gives up only the local one.
        cairo_pattern_destroy(pattern);
    }
};

struct BlitTarget {
    DeviceContext* dc = nullptr;
    cairo_t* cr = nullptr;
};

// The Cairo context is null both for an unknown handle and for a DC without pixels, so callers
// need to test only cr.
BlitTarget TargetOf(HDC dc)
{
    BlitTarget target;
    target.dc = DeviceContext::FromHandle(dc);
    target.cr = target.dc ? target.dc->Cairo() : nullptr;
    return target;
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// The SOURCE operator replaces the pixels instead of blending, and the colour has full alpha, so
// the filled area ends up opaque. The DC's clip still applies.
BOOL FillWithColor(cairo_t* cr, int x, int y, int width, int height, COLORREF color)
{
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    SetSourceColor(cr, color);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    cairo_restore(cr);
    return TRUE;
}

}

// Negative sizes are allowed and mirror the image when the signs of source and destination differ.
// BLACKNESS, WHITENESS and PATCOPY return before the source is looked up, so the source handle may
// be null for them.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
    int sourceHeight, DWORD rop)
{
    BlitTarget target = TargetOf(dest);
    if (!target.cr)
        return Fail(ERROR_INVALID_HANDLE);
    if (width == 0 || height == 0)
        return TRUE;
    switch (rop) {
    case BLACKNESS:
        // A negative width reaches left from x: x 50 with width -20 covers columns 30 to 50.
        return FillWithColor(target.cr, std::min(x, x + width), std::min(y, y + height), std::abs(width),
            std::abs(height), RGB(0, 0, 0));
    case WHITENESS:
        return FillWithColor(target.cr, std::min(x, x + width), std::min(y, y + height), std::abs(width),
            std::abs(height), RGB(255, 255, 255));
    case PATCOPY: {
        const auto& brush = target.dc->Current().brush;
        // A null brush paints nothing, which counts as success.
        if (!brush || brush->null)
            return TRUE;
        return FillWithColor(target.cr, std::min(x, x + width), std::min(y, y + height), std::abs(width),
            std::abs(height), brush->color);
    }
    case SRCCOPY:
        break;
    default:
        return Fail(ERROR_INVALID_PARAMETER);
    }
    DeviceContext* sourceDc = DeviceContext::FromHandle(source);
    Surface* sourceSurface = sourceDc ? sourceDc->Target() : nullptr;
    if (!sourceSurface)
        return Fail(ERROR_INVALID_HANDLE);
    if (sourceWidth == 0 || sourceHeight == 0)
        return TRUE;
    // The pattern needs a rectangle with positive sizes, while Apply gets the signed ones to work
    // out the mirroring. A sourceX of 100 with sourceWidth -20 gives left 80; drawn 20 wide at x
    // 0, the scale is -1 and column 0 maps to 100.
    const int left = std::min(sourceX, sourceX + sourceWidth);
    const int top = std::min(sourceY, sourceY + sourceHeight);
    SourcePattern pattern(
        *sourceSurface, *target.dc->Target(), false, left, top, std::abs(sourceWidth), std::abs(sourceHeight));
    cairo_t* cr = target.cr;
    cairo_save(cr);
    // With SOURCE the alpha values are copied along with the colours rather than used for
    // blending.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    pattern.Apply(cr, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, false);
    cairo_rectangle(cr, std::min(x, x + width), std::min(y, y + height), std::abs(width), std::abs(height));
    cairo_fill(cr);
    cairo_restore(cr);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    // Passing the same size twice makes both scales 1, so pixels are copied without filtering.
    return StretchBlt(dest, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

extern "C" BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, BLENDFUNCTION blend)
{
    BlitTarget target = TargetOf(dest);
    DeviceContext* sourceDc = DeviceContext::FromHandle(source);
    Surface* sourceSurface = sourceDc ? sourceDc->Target() : nullptr;
    if (!target.cr || !sourceSurface)
        return Fail(ERROR_INVALID_HANDLE);
    if (blend.BlendOp != AC_SRC_OVER || width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0)
        return Fail(ERROR_INVALID_PARAMETER);
    // The source rectangle must lie inside the source surface.
    if (sourceX < 0 || sourceY < 0 || sourceX + sourceWidth > sourceSurface->Width()
        || sourceY + sourceHeight > sourceSurface->Height())
        return Fail(ERROR_INVALID_PARAMETER);
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0)
        return TRUE;
    // Without AC_SRC_ALPHA the source's alpha must not count, so the opaque form is requested and
    // only the constant alpha acts.
    const bool perPixel = blend.AlphaFormat & AC_SRC_ALPHA;
    SourcePattern pattern(*sourceSurface, *target.dc->Target(), !perPixel, sourceX, sourceY, sourceWidth, sourceHeight);
    cairo_t* cr = target.cr;
    cairo_save(cr);
    pattern.Apply(cr, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, true);
    cairo_rectangle(cr, x, y, width, height);
    // The rectangle becomes a clip because cairo_paint_with_alpha covers the whole clip area. The
    // constant scales the source's own alpha: 128 / 255 is about 0.5. No operator is set, since
    // blending relies on Cairo's default OVER, which the other functions here bring back with
    // cairo_restore.
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, blend.SourceConstantAlpha / 255.0);
    cairo_restore(cr);
    return TRUE;
}

extern "C" BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode)
{
    BlitTarget target = TargetOf(dc);
    if (!target.cr)
        return Fail(ERROR_INVALID_HANDLE);
    if (!vertices || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V))
        return Fail(ERROR_INVALID_PARAMETER);
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    // All the indexes are checked before anything is drawn, so a bad one leaves the surface
    // unchanged.
    for (ULONG i = 0; i < meshCount; ++i) {
        if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount)
            return Fail(ERROR_INVALID_PARAMETER);
    }
    // Only the high byte of a 16-bit channel counts: 0xFF00 gives 1.0 and 0x8000 gives 128 / 255,
    // about 0.5.
    auto channel = [](COLOR16 value) { return (value >> 8) / 255.0; };
    cairo_t* cr = target.cr;
    for (ULONG i = 0; i < meshCount; ++i) {
        const TRIVERTEX& first = vertices[rects[i].UpperLeft];
        const TRIVERTEX& second = vertices[rects[i].LowerRight];
        const LONG left = std::min(first.x, second.x);
        const LONG right = std::max(first.x, second.x);
        const LONG top = std::min(first.y, second.y);
        const LONG bottom = std::max(first.y, second.y);
        if (left == right || top == bottom)
            continue;
        // The gradient runs from the first vertex to the second, not from left to right, so each
        // colour stays at its own vertex: a red first vertex at x 100 and a blue second one at 0
        // put red on the right.
        cairo_pattern_t* gradient = mode == GRADIENT_FILL_RECT_H ? cairo_pattern_create_linear(first.x, 0, second.x, 0)
                                                                 : cairo_pattern_create_linear(0, first.y, 0, second.y);
        for (const auto* vertex : { &first, &second }) {
            cairo_pattern_add_color_stop_rgba(gradient, vertex == &first ? 0 : 1, channel(vertex->Red),
                channel(vertex->Green), channel(vertex->Blue), channel(vertex->Alpha));
        }
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source(cr, gradient);
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_pattern_destroy(gradient);
    }
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brushHandle)
{
    BlitTarget target = TargetOf(dc);
    auto brush = platform::FindGdiObjectOf<platform::BrushObject>(brushHandle);
    if (!target.cr || !rect || !brush)
        return Fail(ERROR_INVALID_PARAMETER);
    // Right and bottom are exclusive: left 10 and right 30 fill 20 columns. An empty or inverted
    // rectangle is a success that draws nothing.
    if (brush->null || rect->right <= rect->left || rect->bottom <= rect->top)
        return TRUE;
    return FillWithColor(
        target.cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, brush->color);
}
