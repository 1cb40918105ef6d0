/*
 * Draws small named icons with cairo, each described by strokes and fills in a box of 24 by 24
 * units with y pointing down. DrawGlyph looks the name up in a table of painter functions, maps
 * that box onto the target rectangle, sets colour and pen, and runs the painter. The painters
 * therefore choose only shapes and rely on DrawGlyph for everything else. Each ends its shapes
 * with a stroke or a fill, which empties the path, so nothing runs on into the next shape.
 */
#include "tools/skingen/Glyphs.h"

#include "tools/skingen/Shapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

using GlyphPainter = std::function<void(cairo_t*)>;

void Line(cairo_t* cr, double x1, double y1, double x2, double y2)
{
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
}

// The points are a flat list of x and y in turn, so their number must be even and at least two.
// The line stays open at its end.
void Polyline(cairo_t* cr, std::initializer_list<double> points)
{
    auto it = points.begin();
    cairo_move_to(cr, it[0], it[1]);
    for (it += 2; it != points.end(); it += 2)
        cairo_line_to(cr, it[0], it[1]);
    cairo_stroke(cr);
}

// Takes the same flat list as Polyline, but closes the outline back to the first point and fills
// it.
void FilledPolygon(cairo_t* cr, std::initializer_list<double> points)
{
    auto it = points.begin();
    cairo_move_to(cr, it[0], it[1]);
    for (it += 2; it != points.end(); it += 2)
        cairo_line_to(cr, it[0], it[1]);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void Circle(cairo_t* cr, double cx, double cy, double radius, bool fill)
{
    // Without a new sub-path, cairo_arc would draw a line from the current point, if there is one,
    // to the start of the circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    fill ? cairo_fill(cr) : cairo_stroke(cr);
}

// Built on the first call and kept for the rest of the run, so the iterators of separate calls
// belong to the same map and can be compared.
const std::map<std::string, GlyphPainter>& Glyphs()
{
    static const std::map<std::string, GlyphPainter> glyphs {
        { "close",
            [](cairo_t* cr) {
                Line(cr, 7, 7, 17, 17);
                Line(cr, 17, 7, 7, 17);
            } },
        { "minimize", [](cairo_t* cr) { Line(cr, 6, 16, 18, 16); } },
        { "maximize",
            [](cairo_t* cr) {
                cairo_rectangle(cr, 6.5, 6.5, 11, 11);
                cairo_stroke(cr);
            } },
        { "restore",
            [](cairo_t* cr) {
                cairo_rectangle(cr, 5.5, 9.5, 9, 9);
                cairo_stroke(cr);
                // The part of the rear square that the front one leaves visible: it starts on the
                // front square's top edge at (9.5, 9.5), goes around the outside and ends on its
                // right edge at (14.5, 14.5).
                Polyline(cr, { 9.5, 9.5, 9.5, 5.5, 18.5, 5.5, 18.5, 14.5, 14.5, 14.5 });
            } },
        { "gear",
            [](cairo_t* cr) {
                // Eight teeth, 45 degrees apart, from the rim at radius 5.5 out to 8.5. For i = 1
                // the tooth runs from about (15.9, 15.9) to (18, 18).
                for (int i = 0; i < 8; ++i) {
                    double angle = i * M_PI / 4;
                    Line(cr, 12 + 5.5 * std::cos(angle), 12 + 5.5 * std::sin(angle), 12 + 8.5 * std::cos(angle),
                        12 + 8.5 * std::sin(angle));
                }
                Circle(cr, 12, 12, 5.5, false);
                Circle(cr, 12, 12, 2, false);
            } },
        { "reset",
            [](cairo_t* cr) {
                // With y pointing down, angles grow clockwise: the arc runs from -45 degrees at
                // the upper right, around the bottom, to 234 degrees at the upper left, leaving a
                // gap of 81 degrees at the top.
                constexpr double Start = -M_PI * 0.25;
                constexpr double End = M_PI * 1.3;
                cairo_arc(cr, 12, 12, 7, Start, End);
                cairo_stroke(cr);
                // The head points along the turn at the arc's end.
                double x = 12 + 7 * std::cos(End), y = 12 + 7 * std::sin(End);
                // The unit vector of the clockwise direction at the arc's end, here about (0.81,
                // -0.59). The tip lies 4 units ahead along it, near (11.1, 4), and the two base
                // corners lie 1.5 behind and 3.5 to either side.
                double dx = -std::sin(End), dy = std::cos(End);
                FilledPolygon(cr,
                    { x + dx * 4, y + dy * 4, x - dy * 3.5 - dx * 1.5, y + dx * 3.5 - dy * 1.5, x + dy * 3.5 - dx * 1.5,
                        y - dx * 3.5 - dy * 1.5 });
            } },
        { "help",
            [](cairo_t* cr) {
                Circle(cr, 12, 12, 8.5, false);
                // The hook goes from the left over the top to 63 degrees past the right-hand side,
                // near (13.3, 12.5). The line that follows continues the same path down to the
                // stem's end, so both are one stroke.
                cairo_arc(cr, 12, 10, 2.8, M_PI, M_PI * 2.35);
                cairo_line_to(cr, 12, 14);
                cairo_stroke(cr);
                Circle(cr, 12, 17, 1.2, true);
            } },
        { "more",
            [](cairo_t* cr) {
                for (double x : { 6.0, 12.0, 18.0 })
                    Circle(cr, x, 12, 1.8, true);
            } },
        { "back",
            [](cairo_t* cr) {
                Line(cr, 5, 12, 19, 12);
                Polyline(cr, { 11, 6, 5, 12, 11, 18 });
            } },
        { "chevron_up",
            [](cairo_t* cr) {
                Polyline(cr, { 6, 15, 12, 9, 18, 15 });
            } },
        { "chevron_down",
            [](cairo_t* cr) {
                Polyline(cr, { 6, 9, 12, 15, 18, 9 });
            } },
        { "plus",
            [](cairo_t* cr) {
                Line(cr, 6, 12, 18, 12);
                Line(cr, 12, 6, 12, 18);
            } },
        { "minus", [](cairo_t* cr) { Line(cr, 6, 12, 18, 12); } },
        { "triangle_up",
            [](cairo_t* cr) {
                FilledPolygon(cr, { 4, 20, 12, 4, 20, 20 });
            } },
        { "triangle_left",
            [](cairo_t* cr) {
                FilledPolygon(cr, { 20, 4, 4, 12, 20, 20 });
            } },
        { "triangle_right",
            [](cairo_t* cr) {
                FilledPolygon(cr, { 4, 4, 20, 12, 4, 20 });
            } },
        { "home",
            [](cairo_t* cr) {
                Polyline(cr, { 4, 12, 12, 4.5, 20, 12 });
                Polyline(cr, { 6.5, 10.5, 6.5, 19.5, 17.5, 19.5, 17.5, 10.5 });
                cairo_rectangle(cr, 10.5, 14, 3, 5.5);
                cairo_stroke(cr);
            } },
        { "mouse",
            [](cairo_t* cr) {
                // A radius of half the width turns the top and the bottom into half circles.
                // RoundedRect only adds the path here; the stroke after it draws it.
                RoundedRect(cr, 6.5, 3.5, 11, 17, 5.5);
                cairo_stroke(cr);
                Line(cr, 12, 3.5, 12, 10);
                Line(cr, 6.5, 10, 17.5, 10);
            } },
        { "dpi",
            [](cairo_t* cr) {
                // From pi to two pi is the upper half, since y points down: from (4, 15) over (12,
                // 7) to (20, 15). The needle is about 7.1 long and so stops short of this radius
                // of 8.
                cairo_arc(cr, 12, 15, 8, M_PI, 2 * M_PI);
                cairo_stroke(cr);
                Line(cr, 12, 15, 16.5, 9.5);
                Circle(cr, 12, 15, 1.6, true);
                Line(cr, 4, 19, 20, 19);
            } },
        { "macro",
            [](cairo_t* cr) {
                cairo_rectangle(cr, 3.5, 6.5, 17, 11);
                cairo_stroke(cr);
                // Half a unit long, these strokes show as dots because of the round caps that
                // DrawGlyph sets.
                for (double x : { 7.0, 10.5, 14.0, 17.0 })
                    Line(cr, x, 9.5, x + 0.5, 9.5);
                Line(cr, 8, 14, 16, 14);
            } },
        { "light",
            [](cairo_t* cr) {
                Circle(cr, 12, 12, 4, false);
                for (int i = 0; i < 8; ++i) {
                    double angle = i * M_PI / 4;
                    // The rays start at 6.5, clear of the circle of radius 4, so a gap separates
                    // them, unlike the gear's teeth, which touch their rim.
                    Line(cr, 12 + 6.5 * std::cos(angle), 12 + 6.5 * std::sin(angle), 12 + 9 * std::cos(angle),
                        12 + 9 * std::sin(angle));
                }
            } },
        { "sliders",
            [](cairo_t* cr) {
                Line(cr, 4, 7, 20, 7);
                Line(cr, 4, 12, 20, 12);
                Line(cr, 4, 17, 20, 17);
                Circle(cr, 9, 7, 2.2, true);
                Circle(cr, 15, 12, 2.2, true);
                Circle(cr, 7, 17, 2.2, true);
            } },
        { "record", [](cairo_t* cr) { Circle(cr, 12, 12, 7, true); } },
        { "stop",
            [](cairo_t* cr) {
                cairo_rectangle(cr, 5, 5, 14, 14);
                cairo_fill(cr);
            } },
        { "pointer",
            [](cairo_t* cr) {
                cairo_move_to(cr, 6, 3);
                cairo_line_to(cr, 6, 19);
                cairo_line_to(cr, 10, 15);
                cairo_line_to(cr, 13, 21);
                cairo_line_to(cr, 15.5, 20);
                cairo_line_to(cr, 12.5, 14);
                cairo_line_to(cr, 18, 14);
                cairo_close_path(cr);
                cairo_stroke(cr);
            } },
        { "keyboard",
            [](cairo_t* cr) {
                RoundedRect(cr, 2.5, 6.5, 19, 11, 2);
                cairo_stroke(cr);
                for (double x : { 6.0, 9.5, 13.0, 16.5 })
                    Line(cr, x, 10, x + 1, 10);
                Line(cr, 7, 14, 17, 14);
            } },
        { "delay",
            [](cairo_t* cr) {
                Circle(cr, 12, 12, 8, false);
                Polyline(cr, { 12, 7, 12, 12, 15.5, 14 });
            } },
        { "event", [](cairo_t* cr) { Circle(cr, 12, 12, 4, true); } },
        { "bolt",
            [](cairo_t* cr) {
                FilledPolygon(cr, { 14, 2, 5, 13.5, 11, 13.5, 9, 22, 19, 9.5, 13, 9.5 });
            } },
        { "plug",
            [](cairo_t* cr) {
                Line(cr, 12, 14, 12, 21);
                RoundedRect(cr, 7.5, 8.5, 9, 6, 1.5);
                cairo_stroke(cr);
                Line(cr, 10, 4, 10, 8.5);
                Line(cr, 14, 4, 14, 8.5);
            } },
        { "wireless",
            [](cairo_t* cr) {
                Circle(cr, 12, 18, 1.8, true);
                // Both arcs are centred on straight up, which is -90 degrees: this one runs from
                // -144 to -36. Each is stroked by itself, since a second arc on the same path
                // would be joined to the first by a line.
                cairo_arc(cr, 12, 18, 5.5, -M_PI * 0.8, -M_PI * 0.2);
                cairo_stroke(cr);
                cairo_arc(cr, 12, 18, 10, -M_PI * 0.78, -M_PI * 0.22);
                cairo_stroke(cr);
            } },
        { "usb",
            [](cairo_t* cr) {
                Line(cr, 12, 4, 12, 20);
                Polyline(cr, { 12, 16, 7, 12, 7, 9 });
                Polyline(cr, { 12, 13, 17, 10, 17, 8 });
                Circle(cr, 12, 20, 1.8, true);
                // The filled head covers the upper end of the trunk, which starts at 4, between
                // the tip at 2.5 and the base at 6.
                FilledPolygon(cr, { 12, 2.5, 9.5, 6, 14.5, 6 });
            } },
    };
    return glyphs;
}

}

// Returns false and draws nothing for an unknown name. A box that is not square stretches the
// glyph. Width and height must not be zero, as cairo rejects such a scale and puts the context in
// an error state. In a box of 48 by 48 the scale is 2 and the pen 0.8 units, which gives 1.6 on
// the target, the same as at 24 by 24.
bool DrawGlyph(cairo_t* cr, const std::string& name, double x, double y, double width, double height, const Rgba& color)
{
    auto found = Glyphs().find(name);
    if (found == Glyphs().end())
        return false;
    cairo_save(cr);
    // Moved before scaling, so x and y count in the caller's units and not in those of the glyph.
    cairo_translate(cr, x, y);
    cairo_scale(cr, width / 24.0, height / 24.0);
    SetColor(cr, color);
    // Strokes keep one width on screen whatever the box size, so small icons stay crisp.
    cairo_set_line_width(cr, 1.6 * 24.0 / std::max(1.0, std::min(width, height)));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The path is not part of what cairo_save keeps, so a path left open by the caller would be
    // drawn along with the glyph's first shape.
    found->second(cr);
    cairo_restore(cr);
    return true;
}
