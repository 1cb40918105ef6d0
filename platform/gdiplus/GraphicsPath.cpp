/*
 * Records a path as a flat list of move, line, curve and close elements and replays it on a Cairo
 * context. Arcs become Bezier curves, and text is laid out by Pango into a scratch context whose
 * outline is copied back as elements. Rectangles and ellipses are built from the line and arc
 * calls. The shared m_figureOpen flag decides whether the next segment joins the previous one or
 * begins a new figure, so shapes that must stand alone call StartFigure first.
 */
#include "platform/gdiplus/GraphicsPath.h"

#include "platform/gdi/FontSystem.h"
#include "platform/gdiplus/TextLayout.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <numbers>
#include <pango/pangocairo.h>

namespace Gdiplus {

namespace {

    constexpr double kDegrees = std::numbers::pi / 180.0;

    // The ellipse point at a geometric angle (degrees, clockwise on screen), as GDI+ measures arcs.
    double ParametricAngle(double degrees, double rx, double ry)
    {
        const double angle = degrees * kDegrees;
        // Scaling sine by rx and cosine by ry keeps the point on the requested ray. With rx 100,
        // ry 50 and 45 degrees the result is about 63.4 degrees, which gives the point (44.7,
        // 44.7). The result lies between -pi and pi, so AddArc has to unwrap it.
        return std::atan2(rx * std::sin(angle), ry * std::cos(angle));
    }

    // A scratch Cairo context for building and measuring paths.
    // Unbounded: the text renderer leaves out the glyphs that fall outside a bounded surface.
    struct ScratchContext {
        // The surface must stay declared before the context: members are initialized in
        // declaration order, and cr is created from it.
        cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
        cairo_t* cr = cairo_create(surface);
        ~ScratchContext()
        {
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
        }
    };

}

// Empties the path but keeps the fill mode.
Status GraphicsPath::Reset()
{
    m_elements.clear();
    m_figureOpen = false;
    return Ok;
}

Status GraphicsPath::SetFillMode(FillMode fillMode)
{
    m_fillMode = fillMode;
    return Ok;
}

Status GraphicsPath::StartFigure()
{
    // Nothing is recorded here; the next ConnectTo sees the flag and emits a Move. Repeated calls
    // therefore leave no empty figures behind.
    m_figureOpen = false;
    return Ok;
}

Status GraphicsPath::CloseFigure()
{
    // Closing twice, or closing an empty path, adds nothing.
    if (m_figureOpen)
        m_elements.push_back({ Op::Close, {} });
    m_figureOpen = false;
    return Ok;
}

INT GraphicsPath::GetPointCount() const
{
    INT count = 0;
    // A curve counts its two control points and its end point. An ellipse is one Move and four
    // curves, so it counts 1 + 4 * 3 = 13.
    for (const auto& element : m_elements)
        count += element.op == Op::Curve ? 3 : element.op == Op::Close ? 0 : 1;
    return count;
}

void GraphicsPath::ConnectTo(REAL x, REAL y)
{
    // In an open figure the point is joined by a Line even if it equals the current one. Lines
    // (0,0)-(10,0) and (10,0)-(10,10) thus store four elements, one of zero length.
    m_elements.push_back({ m_figureOpen ? Op::Line : Op::Move, { PointF(x, y) } });
    m_figureOpen = true;
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2)
{
    ConnectTo(x1, y1);
    m_elements.push_back({ Op::Line, { PointF(x2, y2) } });
    return Ok;
}

Status GraphicsPath::AddLine(INT x1, INT y1, INT x2, INT y2)
{
    // The casts select the REAL overload; without them this call would recurse into itself.
    return AddLine(static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2), static_cast<REAL>(y2));
}

Status GraphicsPath::AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle)
{
    // The negated comparison also rejects NaN, which a test for <= 0 would let through.
    if (!(width > 0) || !(height > 0))
        return SetStatus(InvalidParameter);
    const double rx = width / 2.0;
    const double ry = height / 2.0;
    const double cx = x + rx;
    const double cy = y + ry;
    const double sweep = std::clamp<double>(sweepAngle, -360.0, 360.0);
    // Each curve spans at most 90 degrees, since one cubic fits a longer arc poorly. A sweep of
    // 100 gives two curves, and a sweep of 0 still gives one, which avoids dividing by zero below.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / 90.0)));
    const double start = ParametricAngle(startAngle, rx, ry);
    // A full turn stays a full turn in parametric terms.
    double end = std::abs(sweep) >= 360.0 ? start + (sweep > 0 ? 2 : -2) * std::numbers::pi
                                          : ParametricAngle(startAngle + sweep, rx, ry);
    // Puts the end on the side the sweep runs to. On a circle, start 90 and sweep 180 give an end
    // of -90 degrees, which becomes 270; without this the arc would run backwards.
    if (sweep > 0 && end < start)
        end += 2 * std::numbers::pi;
    if (sweep < 0 && end > start)
        end -= 2 * std::numbers::pi;
    auto point = [&](double t) {
        return PointF(static_cast<REAL>(cx + rx * std::cos(t)), static_cast<REAL>(cy + ry * std::sin(t)));
    };
    const PointF first = point(start);
    ConnectTo(first.X, first.Y);
    const double step = (end - start) / segments;
    // The distance of the control points along the tangents, relative to the radius: about 0.5523
    // for a quarter turn. A negative sweep makes step and k negative, so the same formulas serve
    // both directions.
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    for (int i = 0; i < segments; ++i) {
        const double a = start + i * step;
        const double b = a + step;
        // The first control point lies ahead of a and the second lies behind b. For a circle of
        // radius 100 around the origin, the first quarter gets (100, 55.2) and (55.2, 100).
        const PointF c1(static_cast<REAL>(cx + rx * (std::cos(a) - k * std::sin(a))),
            static_cast<REAL>(cy + ry * (std::sin(a) + k * std::cos(a))));
        const PointF c2(static_cast<REAL>(cx + rx * (std::cos(b) + k * std::sin(b))),
            static_cast<REAL>(cy + ry * (std::sin(b) - k * std::cos(b))));
        m_elements.push_back({ Op::Curve, { c1, c2, point(b) } });
    }
    return Ok;
}

Status GraphicsPath::AddArc(INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle)
{
    return AddArc(static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width), static_cast<REAL>(height),
        startAngle, sweepAngle);
}

Status GraphicsPath::AddArc(const RectF& rect, REAL startAngle, REAL sweepAngle)
{
    return AddArc(rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
}

Status GraphicsPath::AddRectangle(const RectF& rect)
{
    StartFigure();
    AddLine(rect.X, rect.Y, rect.X + rect.Width, rect.Y);
    // ConnectTo draws the right edge on the way to this line's start, and CloseFigure draws the
    // left edge.
    AddLine(rect.X + rect.Width, rect.Y + rect.Height, rect.X, rect.Y + rect.Height);
    return CloseFigure();
}

Status GraphicsPath::AddRectangle(const Rect& rect)
{
    return AddRectangle(RectF(static_cast<REAL>(rect.X), static_cast<REAL>(rect.Y), static_cast<REAL>(rect.Width),
        static_cast<REAL>(rect.Height)));
}

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL width, REAL height)
{
    StartFigure();
    // The status is kept because CloseFigure returns Ok regardless. If the size was refused, no
    // figure is open and the close adds nothing.
    const Status status = AddArc(x, y, width, height, 0, 360);
    CloseFigure();
    return status;
}

Status GraphicsPath::AddString(const WCHAR* text, INT length, const FontFamily* family, INT style, REAL emSize,
    const RectF& layoutRect, const StringFormat* format)
{
    if (!text || !family || !(emSize > 0))
        return SetStatus(InvalidParameter);
    if (!family->IsAvailable())
        return SetStatus(FontFamilyNotFound);
    // A negative length means text up to the terminator; otherwise the buffer must hold that many
    // characters.
    const std::wstring_view view(text, length < 0 ? std::wcslen(text) : static_cast<std::size_t>(length));
    PangoFontDescription* description = platform::CreateFontDescription(
        platform::ToUtf8(family->Name()), emSize, (style & FontStyleBold) ? 700 : 400, style & FontStyleItalic);
    ScratchContext scratch;
    {
        // The lock is held from the creation of the layout until its release, as the layout is
        // built on the context from TextContext.
        std::lock_guard guard(platform::TextLock());
        PangoLayout* layout = pango_layout_new(platform::TextContext(true));
        const PlacedText placed = LayOutText(
            layout, view, description, style, layoutRect, format ? *format : *StringFormat::GenericDefault());
        // Pango places the top left corner of the layout at Cairo's current point.
        cairo_move_to(scratch.cr, placed.originX, placed.originY);
        pango_cairo_layout_path(scratch.cr, layout);
        g_object_unref(layout);
    }
    platform::FreeFontDescription(description);
    cairo_path_t* path = cairo_copy_path(scratch.cr);
    StartFigure();
    // Each entry is a header followed by its points, and header.length counts both, so at(1) is
    // the first point.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* data = &path->data[i];
        auto at = [&](int n) { return PointF(static_cast<REAL>(data[n].point.x), static_cast<REAL>(data[n].point.y)); };
        switch (data->header.type) {
        case CAIRO_PATH_MOVE_TO:
            m_elements.push_back({ Op::Move, { at(1) } });
            // ConnectTo is bypassed here, so the flag is set by hand; otherwise CloseFigure would
            // drop the close of this contour.
            m_figureOpen = true;
            break;
        case CAIRO_PATH_LINE_TO:
            m_elements.push_back({ Op::Line, { at(1) } });
            break;
        case CAIRO_PATH_CURVE_TO:
            m_elements.push_back({ Op::Curve, { at(1), at(2), at(3) } });
            break;
        case CAIRO_PATH_CLOSE_PATH:
            CloseFigure();
            break;
        }
    }
    cairo_path_destroy(path);
    // Cairo follows a close with a move, which sets the flag again. Clearing it keeps the next
    // shape from being joined to the text.
    return StartFigure();
}

Status GraphicsPath::AddString(const WCHAR* text, INT length, const FontFamily* family, INT style, REAL emSize,
    const PointF& origin, const StringFormat* format)
{
    return AddString(text, length, family, style, emSize, RectF(origin.X, origin.Y, 0, 0), format);
}

Status GraphicsPath::GetBounds(RectF* bounds, const Matrix*, const Pen*) const
{
    if (!bounds)
        return SetStatus(InvalidParameter);
    // An empty path is not an error: it yields an empty rectangle and Ok.
    if (m_elements.empty()) {
        *bounds = RectF();
        return Ok;
    }
    ScratchContext scratch;
    AppendTo(scratch.cr);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_path_extents(scratch.cr, &x1, &y1, &x2, &y2);
    *bounds
        = RectF(static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2 - x1), static_cast<REAL>(y2 - y1));
    return Ok;
}

void GraphicsPath::AppendTo(cairo_t* cr) const
{
    // Discards any path already on the context. The fill rule is not set here, so a caller that
    // fills has to apply GetFillMode itself.
    cairo_new_path(cr);
    for (const auto& element : m_elements) {
        const PointF* p = element.points;
        switch (element.op) {
        case Op::Move:
            cairo_move_to(cr, p[0].X, p[0].Y);
            break;
        case Op::Line:
            cairo_line_to(cr, p[0].X, p[0].Y);
            break;
        case Op::Curve:
            cairo_curve_to(cr, p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y);
            break;
        case Op::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

}
