/*
 * Sets colours and builds rounded rectangles; FillRoundedRect uses the other two helpers for its
 * fill and its inset outline.
 */
#include "tools/skingen/Shapes.h"

#include <algorithm>
#include <cmath>

void SetColor(cairo_t* cr, const Rgba& color) { cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a); }

void RoundedRect(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    // Limits the corners to half the shorter side, so an oversized radius gives round ends.
    radius = std::clamp(radius, 0.0, std::min(width, height) / 2);
    // Keeps Cairo from joining an earlier current point to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void FillRoundedRect(cairo_t* cr, double x, double y, double width, double height, double radius, const Rgba& fill,
    const Rgba& edge, double edgeWidth)
{
    RoundedRect(cr, x, y, width, height, radius);
    SetColor(cr, fill);
    cairo_fill(cr);
    if (edge.a <= 0 || edgeWidth <= 0)
        return;
    // A stroke straddles its path, so a 1.5 wide edge moves in by 0.75 to end at the rectangle's
    // border.
    double inset = edgeWidth / 2;
    RoundedRect(cr, x + inset, y + inset, width - edgeWidth, height - edgeWidth, std::max(0.0, radius - inset));
    SetColor(cr, edge);
    cairo_set_line_width(cr, edgeWidth);
    cairo_stroke(cr);
}
