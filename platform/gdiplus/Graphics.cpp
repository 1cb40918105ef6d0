/*
 * Draws shapes, images and text on the surface of a DC or an image through one cairo context. The
 * constructors create that context or store why they could not, and the versions that draw check
 * Ready before touching it, so a failed object reports its error instead of drawing. Shapes put a
 * path on the context and hand it to Fill or Stroke, which use it up, while the shorter overloads
 * convert their arguments and pass them on. Modes stay in members or on the context between calls.
 * Text goes through two cached Pango layouts, which are used under the text lock.
 */
#include "platform/gdiplus/Graphics.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontSystem.h"
#include "platform/gdiplus/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <pango/pangocairo.h>

namespace Gdiplus {

namespace {

    void SetSourceColor(cairo_t* cr, const Color& color)
    {
        // Cairo takes channels from 0 to 1 that are not premultiplied by alpha, so each byte is
        // just divided by 255: an alpha of 128 becomes about 0.5.
        cairo_set_source_rgba(
            cr, color.GetR() / 255.0, color.GetG() / 255.0, color.GetB() / 255.0, color.GetA() / 255.0);
    }

    // The dash patterns of GDI+, in multiples of the pen width.
    void SetDash(cairo_t* cr, DashStyle style, double width)
    {
        static const double dash[] = { 3, 1 };
        static const double dot[] = { 1, 1 };
        static const double dashDot[] = { 3, 1, 1, 1 };
        static const double dashDotDot[] = { 3, 1, 1, 1, 1, 1 };
        const double* pattern = nullptr;
        int count = 0;
        switch (style) {
        case DashStyleDash:
            pattern = dash;
            count = 2;
            break;
        case DashStyleDot:
            pattern = dot;
            count = 2;
            break;
        case DashStyleDashDot:
            pattern = dashDot;
            count = 4;
            break;
        case DashStyleDashDotDot:
            pattern = dashDotDot;
            count = 6;
            break;
        default:
            // A solid line leaves the context's dash as it is. This relies on Stroke clearing the
            // dash after each line it draws.
            return;
        }
        // Six entries are enough for the longest pattern above, dashDotDot. With a pen width of 2,
        // the pattern 3, 1 becomes a dash of 6 and a gap of 2.
        double scaled[6];
        for (int i = 0; i < count; ++i)
            scaled[i] = pattern[i] * width;
        cairo_set_dash(cr, scaled, count, 0);
    }

    bool Antialiased(SmoothingMode mode)
    {
        // Default and HighSpeed count as not antialiased, just like None.
        return mode == SmoothingModeHighQuality || mode == SmoothingModeAntiAlias || mode == SmoothingModeAntiAlias8x8;
    }

    bool SmoothText(TextRenderingHint hint)
    {
        // Only the two single-bit hints turn smoothing off, so SystemDefault gives smooth text.
        return hint != TextRenderingHintSingleBitPerPixel && hint != TextRenderingHintSingleBitPerPixelGridFit;
    }

    cairo_filter_t FilterOf(InterpolationMode mode)
    {
        switch (mode) {
        case InterpolationModeNearestNeighbor:
            return CAIRO_FILTER_NEAREST;
        case InterpolationModeHighQuality:
        case InterpolationModeBicubic:
        case InterpolationModeHighQualityBicubic:
            return CAIRO_FILTER_GOOD;
        default:
            return CAIRO_FILTER_BILINEAR;
        }
    }

    std::wstring_view TextOf(const WCHAR* text, INT length)
    {
        // A negative length means the text ends at its terminator and is measured here; otherwise
        // exactly length characters are taken and no terminator is needed. The view does not copy,
        // so the text must outlive it.
        return std::wstring_view(text, length < 0 ? std::wcslen(text) : static_cast<std::size_t>(length));
    }

}

Graphics::Graphics(HDC dc)
{
    if (!platform::GdiplusRunning()) {
        // The reason is kept in m_creation as well as in the status record, because GetLastStatus
        // clears the record while Ready must report the same cause on each later call.
        m_creation = SetStatus(GdiplusNotInitialized);
        return;
    }
    platform::DeviceContext* context = platform::DeviceContext::FromHandle(dc);
    m_target = context ? context->Target() : nullptr;
    if (!m_target) {
        m_creation = SetStatus(InvalidParameter);
        return;
    }
    // The DC's bitmap stays alive while this object draws into it.
    if (context->GetKind() == platform::DeviceContext::Kind::Memory)
        m_bitmap = context->Current().bitmap;
    // The context has to exist before the clips and the antialias setting below can be applied to
    // it, and m_dcClip has to be set before ClipToDC reads it.
    m_cr = cairo_create(m_target->Cairo());
    m_target->ClipToVisible(m_cr);
    // The clip selected into the DC holds whatever clip this object sets.
    m_dcClip = context->Current().clip;
    ClipToDC();
    ApplyAntialias();
}

Graphics::Graphics(Image* image)
{
    if (!platform::GdiplusRunning()) {
        m_creation = SetStatus(GdiplusNotInitialized);
        return;
    }
    // Nothing sets m_dcClip on this path, as there is no DC whose clip would have to be kept.
    m_target = image ? image->ActiveSurface() : nullptr;
    if (!m_target) {
        m_creation = SetStatus(InvalidParameter);
        return;
    }
    m_cr = cairo_create(m_target->Cairo());
    ApplyAntialias();
}

Graphics::~Graphics()
{
    if (m_smoothLayout || m_sharpLayout) {
        // The layouts are Pango objects, so they are released under the same lock that DrawString
        // and MeasureString hold while using them. An object that drew no text has no layouts and
        // skips the lock.
        std::lock_guard guard(platform::TextLock());
        if (m_smoothLayout)
            g_object_unref(m_smoothLayout);
        if (m_sharpLayout)
            g_object_unref(m_sharpLayout);
    }
    if (m_cr)
        cairo_destroy(m_cr);
}

// A missing context means construction failed, so the stored cause is returned and recorded again.
// InvalidParameter stands in when no cause was stored.
Status Graphics::Ready() const { return m_cr ? Ok : SetStatus(m_creation == Ok ? InvalidParameter : m_creation); }

void Graphics::ApplyAntialias()
{
    cairo_set_antialias(m_cr, Antialiased(m_smoothing) ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

Status Graphics::SetSmoothingMode(SmoothingMode mode)
{
    if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8)
        return SetStatus(InvalidParameter);
    m_smoothing = mode;
    // The mode is kept even when there is no context, and the call still returns Ok; with a
    // context, the change also takes effect for the next shape.
    if (m_cr)
        ApplyAntialias();
    return Ok;
}

Status Graphics::SetInterpolationMode(InterpolationMode mode)
{
    if (mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic)
        return SetStatus(InvalidParameter);
    // Nothing is passed to cairo here: DrawImage reads the mode on each call, and only for
    // stretched images.
    m_interpolation = mode;
    return Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint)
{
    if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
        return SetStatus(InvalidParameter);
    m_textHint = hint;
    return Ok;
}

Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode)
{
    if (mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf)
        return SetStatus(InvalidParameter);
    m_pixelOffset = mode;
    return Ok;
}

Status Graphics::SetCompositingMode(CompositingMode mode)
{
    if (mode != CompositingModeSourceOver && mode != CompositingModeSourceCopy)
        return SetStatus(InvalidParameter);
    m_compositing = mode;
    // The operator lives on the context and stays in force for later drawing; Clear replaces it
    // for the length of its own paint only.
    if (m_cr)
        cairo_set_operator(m_cr, mode == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    return Ok;
}

Status Graphics::SetCompositingQuality(CompositingQuality quality)
{
    if (quality < CompositingQualityDefault || quality > CompositingQualityAssumeLinear)
        return SetStatus(InvalidParameter);
    return Ok;
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode)
{
    if (const Status status = Ready(); status != Ok)
        return status;
    // Cairo can only narrow a clip, so replacing one means dropping it and starting again. The
    // reset also removes the visible area and the DC's clip, and both must be put back before the
    // new rectangle, or drawing could leave the area the DC allows. Without a replace, the
    // rectangle is intersected with the clip already set.
    if (mode == CombineModeReplace) {
        cairo_reset_clip(m_cr);
        m_target->ClipToVisible(m_cr);
        ClipToDC();
    }
    cairo_rectangle(m_cr, rect.X, rect.Y, rect.Width, rect.Height);
    cairo_clip(m_cr);
    return Ok;
}

Status Graphics::SetClip(const Rect& rect, CombineMode mode)
{
    return SetClip(RectF(static_cast<REAL>(rect.X), static_cast<REAL>(rect.Y), static_cast<REAL>(rect.Width),
                       static_cast<REAL>(rect.Height)),
        mode);
}

Status Graphics::ResetClip()
{
    if (const Status status = Ready(); status != Ok)
        return status;
    cairo_reset_clip(m_cr);
    m_target->ClipToVisible(m_cr);
    ClipToDC();
    return Ok;
}

void Graphics::ClipToDC()
{
    // Does nothing when there is no DC clip, so callers need no check of their own.
    if (m_dcClip)
        platform::Surface::ClipToRects(m_cr, *m_dcClip);
}

Status Graphics::TranslateTransform(REAL dx, REAL dy)
{
    if (const Status status = Ready(); status != Ok)
        return status;
    // Adds to the transform already set: moving by 10 and then by 5 shifts later drawing by 15
    // until ResetTransform.
    cairo_translate(m_cr, dx, dy);
    return Ok;
}

Status Graphics::ResetTransform()
{
    if (const Status status = Ready(); status != Ok)
        return status;
    cairo_identity_matrix(m_cr);
    return Ok;
}

Status Graphics::Clear(const Color& color)
{
    if (const Status status = Ready(); status != Ok)
        return status;
    // The source operator makes the colour overwrite what is there, alpha included, where blending
    // would leave a transparent colour without effect. Save and restore bring back the operator
    // chosen by SetCompositingMode. The paint is still limited by the current clip.
    cairo_save(m_cr);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
    SetSourceColor(m_cr, color);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
    return Ok;
}

Status Graphics::DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
    Unit srcUnit, const ImageAttributes*, DrawImageAbort, void*)
{
    if (const Status status = Ready(); status != Ok)
        return status;
    platform::Surface* source = image ? image->ActiveSurface() : nullptr;
    if (!source || srcUnit != UnitPixel)
        return SetStatus(InvalidParameter);
    // An empty rectangle draws nothing and counts as success. Leaving here also keeps the
    // divisions by the source size and by the scale below from dividing by zero.
    if (dest.Width == 0 || dest.Height == 0 || srcWidth == 0 || srcHeight == 0)
        return Ok;
    // Only the part of the source rectangle inside the image is drawn, where it maps to.
    const double scaleX = dest.Width / srcWidth;
    const double scaleY = dest.Height / srcHeight;
    // Cuts the source to the image. For a 10-pixel-wide image with srcX = -4, srcWidth = 20 and a
    // dest width of 40, the scale is 2, left is 0 and right is 10, so the fill below starts 8
    // pixels into dest and is 20 wide.
    const double left = std::max<double>(srcX, 0);
    const double top = std::max<double>(srcY, 0);
    const double right = std::min<double>(srcX + srcWidth, source->Width());
    const double bottom = std::min<double>(srcY + srcHeight, source->Height());
    // The test applies to positive sizes only, since with a negative one right normally lies below
    // left although there is something to draw.
    if (srcWidth > 0 && srcHeight > 0 && (right <= left || bottom <= top))
        return Ok;
    cairo_t* cr = m_cr;
    cairo_save(cr);
    // A stretched slice samples only its own source pixels, never the neighbouring frame of a strip.
    const bool unscaled = scaleX == 1.0 && scaleY == 1.0;
    // A negative source size gives a negative scale when the dest size is positive, which mirrors
    // the image. Such calls sample the whole surface and fill all of dest.
    const bool inside = srcWidth > 0 && srcHeight > 0;
    const double originX = inside && !unscaled ? std::floor(left) : 0;
    const double originY = inside && !unscaled ? std::floor(top) : 0;
    // The slice is widened to whole pixels: srcX = 2.5 with srcWidth = 3 gives an origin of 2 and
    // a width of 4. The other branch takes an extra reference, so both leave one that the destroy
    // below may release; the pattern holds its own.
    cairo_surface_t* sampled = inside && !unscaled ? cairo_surface_create_for_rectangle(source->Cairo(), originX,
                                   originY, std::ceil(right) - originX, std::ceil(bottom) - originY)
                                                   : cairo_surface_reference(source->Cairo());
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(sampled);
    cairo_surface_destroy(sampled);
    cairo_matrix_t matrix;
    // A cairo pattern matrix maps from drawing coordinates back to the source, hence the inverse
    // scale. For srcX = 16, originX = 16, dest.X = 100 and a scale of 2, the offset is -50, so x =
    // 100 lands on column 0 of the slice and x = 132 on column 16.
    cairo_matrix_init(
        &matrix, 1 / scaleX, 0, 0, 1 / scaleY, srcX - originX - dest.X / scaleX, srcY - originY - dest.Y / scaleY);
    cairo_pattern_set_matrix(pattern, &matrix);
    // An unscaled image needs no blending between pixels, so the chosen interpolation is left out.
    // Padding repeats the edge pixels, so a filter reaching past the edge does not mix in
    // transparency.
    cairo_pattern_set_filter(pattern, unscaled ? CAIRO_FILTER_NEAREST : FilterOf(m_interpolation));
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    // The context took its own reference when the source was set, and the restore at the end gives
    // that one up too.
    cairo_pattern_destroy(pattern);
    if (inside)
        cairo_rectangle(cr, dest.X + (left - srcX) * scaleX, dest.Y + (top - srcY) * scaleY, (right - left) * scaleX,
            (bottom - top) * scaleY);
    else
        cairo_rectangle(cr, dest.X, dest.Y, dest.Width, dest.Height);
    cairo_fill(cr);
    cairo_restore(cr);
    return Ok;
}

Status Graphics::DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
    Unit srcUnit, const ImageAttributes* attributes, DrawImageAbort callback, void* callbackData)
{
    return DrawImage(image,
        RectF(static_cast<REAL>(dest.X), static_cast<REAL>(dest.Y), static_cast<REAL>(dest.Width),
            static_cast<REAL>(dest.Height)),
        static_cast<REAL>(srcX), static_cast<REAL>(srcY), static_cast<REAL>(srcWidth), static_cast<REAL>(srcHeight),
        srcUnit, attributes, callback, callbackData);
}

Status Graphics::DrawImage(Image* image, const RectF& dest)
{
    // The image is checked here because its width and height are read before the full version gets
    // to make its own check.
    if (!image || !image->ActiveSurface())
        return SetStatus(InvalidParameter);
    return DrawImage(
        image, dest, 0, 0, static_cast<REAL>(image->GetWidth()), static_cast<REAL>(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, const Rect& dest)
{
    return DrawImage(image,
        RectF(static_cast<REAL>(dest.X), static_cast<REAL>(dest.Y), static_cast<REAL>(dest.Width),
            static_cast<REAL>(dest.Height)));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height)
{
    return DrawImage(image, RectF(x, y, width, height));
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height)
{
    return DrawImage(image, Rect(x, y, width, height));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y)
{
    if (!image || !image->ActiveSurface())
        return SetStatus(InvalidParameter);
    // The dest has the image's own size, so the scale is 1 and the pixels are drawn without
    // interpolation.
    return DrawImage(image, RectF(x, y, static_cast<REAL>(image->GetWidth()), static_cast<REAL>(image->GetHeight())));
}

Status Graphics::DrawImage(Image* image, INT x, INT y)
{
    // The casts select the REAL overload; with plain INT arguments this method would call itself
    // without end.
    return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y));
}

Status Graphics::Fill(const Brush* brush)
{
    if (!brush) {
        // The caller has already put its shape on the context. Dropping it keeps the rejected
        // shape from being painted along with the next one.
        cairo_new_path(m_cr);
        return SetStatus(InvalidParameter);
    }
    SetSourceColor(m_cr, brush->FillColor());
    cairo_fill(m_cr);
    return Ok;
}

Status Graphics::Stroke(const Pen* pen)
{
    if (!pen) {
        cairo_new_path(m_cr);
        return SetStatus(InvalidParameter);
    }
    Color color;
    pen->GetColor(&color);
    SetSourceColor(m_cr, color);
    // A pen thinner than a pixel still draws a one-pixel line.
    const double width = std::max(pen->GetWidth(), 1.0f);
    cairo_set_line_width(m_cr, width);
    // Dashes use the widened value, so a pen of width 0.5 gets the pattern of a one-pixel line.
    SetDash(m_cr, pen->GetDashStyle(), width);
    cairo_stroke(m_cr);
    // The dash would otherwise stay on the context, and the next solid line would be drawn dashed.
    cairo_set_dash(m_cr, nullptr, 0, 0);
    return Ok;
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height)
{
    if (const Status status = Ready(); status != Ok)
        return status;
    // The fill rule may be left over from an earlier FillPath, but a single rectangle fills the
    // same under either rule.
    cairo_rectangle(m_cr, x, y, width, height);
    return Fill(brush);
}

Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height)
{
    return FillRectangle(
        brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width), static_cast<REAL>(height));
}

Status Graphics::FillRectangle(const Brush* brush, const Rect& rect)
{
    return FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height);
}

Status Graphics::FillRectangle(const Brush* brush, const RectF& rect)
{
    return FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height);
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height)
{
    if (const Status status = Ready(); status != Ok)
        return status;
    // Without antialiasing a one-pixel outline sits on the pixels, as GDI+ draws it.
    const double offset = Antialiased(m_smoothing) ? 0.0 : 0.5;
    cairo_rectangle(m_cr, x + offset, y + offset, width, height);
    return Stroke(pen);
}

Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height)
{
    return DrawRectangle(
        pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width), static_cast<REAL>(height));
}

Status Graphics::DrawRectangle(const Pen* pen, const Rect& rect)
{
    return DrawRectangle(pen, rect.X, rect.Y, rect.Width, rect.Height);
}

Status Graphics::DrawRectangle(const Pen* pen, const RectF& rect)
{
    return DrawRectangle(pen, rect.X, rect.Y, rect.Width, rect.Height);
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height)
{
    GraphicsPath path;
    path.AddEllipse(x, y, width, height);
    // FillPath checks Ready and the brush, so neither is checked here; the path is built first and
    // goes unused if the object has no context.
    return FillPath(brush, &path);
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height)
{
    GraphicsPath path;
    path.AddEllipse(x, y, width, height);
    return DrawPath(pen, &path);
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    if (const Status status = Ready(); status != Ok)
        return status;
    cairo_move_to(m_cr, x1, y1);
    cairo_line_to(m_cr, x2, y2);
    return Stroke(pen);
}

Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2)
{
    return DrawLine(pen, static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2), static_cast<REAL>(y2));
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path)
{
    if (const Status status = Ready(); status != Ok)
        return status;
    if (!path)
        return SetStatus(InvalidParameter);
    path->AppendTo(m_cr);
    // Self-crossing or nested outlines depend on this rule: under even-odd the inner of two nested
    // shapes is a hole, while under winding it is filled if both run the same way.
    cairo_set_fill_rule(
        m_cr, path->GetFillMode() == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    return Fill(brush);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path)
{
    if (const Status status = Ready(); status != Ok)
        return status;
    if (!path)
        return SetStatus(InvalidParameter);
    path->AppendTo(m_cr);
    return Stroke(pen);
}

PangoLayout* Graphics::Layout() const
{
    // The callers must hold the text lock. The hint is read on each call, so changing it switches
    // to the other layout; each of the two is created when first needed and kept until the
    // destructor.
    const bool smooth = SmoothText(m_textHint);
    PangoLayout*& layout = smooth ? m_smoothLayout : m_sharpLayout;
    if (!layout)
        layout = pango_layout_new(platform::TextContext(smooth));
    return layout;
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layoutRect,
    const StringFormat* format, const Brush* brush)
{
    if (const Status status = Ready(); status != Ok)
        return status;
    if (!text || !font || !brush || !font->Description())
        return SetStatus(InvalidParameter);
    const StringFormat& used = format ? *format : *StringFormat::GenericDefault();
    // Held until the method returns, because the layout filled by LayOutText must stay unchanged
    // until it has been shown.
    std::lock_guard guard(platform::TextLock());
    PangoLayout* layout = Layout();
    const PlacedText placed
        = LayOutText(layout, TextOf(text, length), font->Description(), font->GetStyle(), layoutRect, used);
    cairo_save(m_cr);
    // A width or height of zero means there is no box to clip to, which is how the overloads
    // taking a point draw. The clip is set between save and restore, so it does not outlast this
    // call.
    if (!(used.GetFormatFlags() & StringFormatFlagsNoClip) && layoutRect.Width > 0 && layoutRect.Height > 0) {
        cairo_rectangle(m_cr, layoutRect.X, layoutRect.Y, layoutRect.Width, layoutRect.Height);
        cairo_clip(m_cr);
    }
    SetSourceColor(m_cr, brush->FillColor());
    cairo_move_to(m_cr, placed.originX, placed.originY);
    pango_cairo_show_layout(m_cr, layout);
    cairo_restore(m_cr);
    return Ok;
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
    const StringFormat* format, const Brush* brush)
{
    // The empty size marks the point as an origin without a layout box.
    return DrawString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
}

Status Graphics::DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush)
{
    return DrawString(text, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, brush);
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layoutRect,
    const StringFormat* format, RectF* boundingBox, INT* codepointsFitted, INT* linesFilled) const
{
    if (const Status status = Ready(); status != Ok)
        return status;
    if (!text || !font || !boundingBox || !font->Description())
        return SetStatus(InvalidParameter);
    const auto view = TextOf(text, length);
    std::lock_guard guard(platform::TextLock());
    PangoLayout* layout = Layout();
    const PlacedText placed = LayOutText(layout, view, font->Description(), font->GetStyle(), layoutRect,
        format ? *format : *StringFormat::GenericDefault());
    *boundingBox = placed.bounds;
    if (codepointsFitted)
        *codepointsFitted = static_cast<INT>(view.size());
    if (linesFilled)
        *linesFilled = pango_layout_get_line_count(layout);
    return Ok;
}

Status Graphics::MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
    const StringFormat* format, RectF* boundingBox) const
{
    return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, boundingBox);
}

Status Graphics::MeasureString(
    const WCHAR* text, INT length, const Font* font, const PointF& origin, RectF* boundingBox) const
{
    return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, boundingBox);
}

}
