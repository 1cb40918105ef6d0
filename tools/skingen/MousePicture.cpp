/*
 * Draws a computer mouse with Cairo from a handful of colours and one wireless flag. MouseStyleOf
 * turns the options of an image into a MouseStyle, and both drawing functions take that style. The
 * straight view works in fixed 200 x 300 design units and fits them into the box it is given; the
 * card view adds a shadow, tilts the context and calls the straight view. Both save and restore
 * the context, so transforms, line caps and sources do not leak to the caller.
 */
#include "tools/skingen/MousePicture.h"

#include "tools/skingen/Shapes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double DesignWidth = 200;
constexpr double DesignHeight = 300;

void BodyPath(cairo_t* cr)
{
    cairo_move_to(cr, 100, 8);
    cairo_curve_to(cr, 150, 8, 186, 40, 188, 110);
    cairo_curve_to(cr, 190, 180, 192, 250, 160, 282);
    cairo_curve_to(cr, 140, 297, 60, 297, 40, 282);
    cairo_curve_to(cr, 8, 250, 10, 180, 12, 110);
    cairo_curve_to(cr, 14, 40, 50, 8, 100, 8);
    cairo_close_path(cr);
}

void Stroke(cairo_t* cr, const Rgba& color, double width)
{
    SetColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

}

// Each colour comes from the image's option or else from the palette name given as fallback, so a
// palette without that name yields magenta. Only the shadow falls back to a literal, black at
// alpha 0x66 / 255 = 0.4. Without a wireless option the text is empty and the flag is false.
MouseStyle MouseStyleOf(const SkinDescription& skin, const ImageSpec& image)
{
    MouseStyle style;
    style.shell = skin.OptionColor(image, "shell", "mouse_shell");
    style.shellHighlight = skin.OptionColor(image, "shell_hi", "mouse_shell_hi");
    style.seam = skin.OptionColor(image, "seam", "mouse_seam");
    style.wheel = skin.OptionColor(image, "wheel", "mouse_wheel");
    style.accent = skin.OptionColor(image, "glow", "accent");
    style.shadow = skin.OptionColor(image, "shadow", "#00000066");
    style.wireless = skin.Option(image, "wireless") == "1";
    return style;
}

void DrawMouseTopView(cairo_t* cr, double x, double y, double width, double height, const MouseStyle& style)
{
    cairo_save(cr);
    // The smaller ratio keeps the proportions, and the spare room is split evenly. A 400 x 300 box
    // gives min(2, 1) = 1 and shifts the drawing right by (400 - 200) / 2 = 100.
    double scale = std::min(width / DesignWidth, height / DesignHeight);
    cairo_translate(cr, x + (width - DesignWidth * scale) / 2, y + (height - DesignHeight * scale) / 2);
    cairo_scale(cr, scale, scale);

    cairo_pattern_t* shading = cairo_pattern_create_radial(80, 90, 10, 100, 150, 190);
    cairo_pattern_add_color_stop_rgba(
        shading, 0, style.shellHighlight.r, style.shellHighlight.g, style.shellHighlight.b, style.shellHighlight.a);
    cairo_pattern_add_color_stop_rgba(shading, 1, style.shell.r, style.shell.g, style.shell.b, style.shell.a);
    BodyPath(cr);
    cairo_set_source(cr, shading);
    // The path is kept because the seam stroke below outlines the same body; that stroke then
    // clears it for the next shape.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shading);
    Stroke(cr, style.seam, 2);

    // The two main buttons end at the palm seam; the wheel sits in the gap between them.
    cairo_move_to(cr, 100, 10);
    cairo_line_to(cr, 100, 52);
    cairo_move_to(cr, 100, 150);
    cairo_line_to(cr, 100, 160);
    Stroke(cr, style.seam, 2);
    cairo_move_to(cr, 13, 150);
    cairo_curve_to(cr, 60, 166, 140, 166, 187, 150);
    Stroke(cr, style.seam, 2);

    RoundedRect(cr, 91, 54, 18, 60, 8);
    SetColor(cr, style.wheel);
    cairo_fill_preserve(cr);
    Stroke(cr, style.seam, 1.5);
    SetColor(cr, style.shellHighlight.WithAlpha(0.5));
    // Eight ribs, at 62, 68 and so on up to 104, which stay inside the wheel's span of 54 to 114.
    for (double rib = 62; rib < 110; rib += 6) {
        cairo_rectangle(cr, 94, rib, 12, 1.5);
        cairo_fill(cr);
    }

    RoundedRect(cr, 93, 124, 14, 20, 5);
    SetColor(cr, style.wheel);
    cairo_fill_preserve(cr);
    Stroke(cr, style.seam, 1.5);

    // Two side buttons, spanning 135 to 169 and 178 to 212. They start at x 7, so they stick out a
    // little past the body's left edge.
    for (double top : { 135.0, 178.0 }) {
        RoundedRect(cr, 7, top, 14, 34, 6);
        SetColor(cr, style.wheel);
        cairo_fill_preserve(cr);
        Stroke(cr, style.seam, 1.5);
    }

    // The light: a ring round the wheel on the wireless model, a strip across the palm on the wired one.
    SetColor(cr, style.accent);
    if (style.wireless) {
        RoundedRect(cr, 87, 50, 26, 68, 12);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_move_to(cr, 70, 262);
        cairo_line_to(cr, 130, 262);
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_move_to(cr, 40, 240);
        cairo_curve_to(cr, 70, 258, 130, 258, 160, 240);
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // The maker's chevron on the palm.
    cairo_move_to(cr, 88, 196);
    cairo_line_to(cr, 100, 214);
    cairo_line_to(cr, 112, 196);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, style.accent.WithAlpha(0.85));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void DrawMouseCard(cairo_t* cr, double x, double y, double width, double height, const MouseStyle& style)
{
    cairo_save(cr);
    double cx = x + width / 2;
    double cy = y + height / 2;
    // The mouse takes 90% of the shorter side: a 300 x 200 card gives 200 * 0.9 / 300 = 0.6, a
    // mouse of 120 x 180.
    double scale = std::min(width, height) * 0.9 / DesignHeight;

    cairo_save(cr);
    // A unit circle under this scale becomes a flat ellipse. Cairo keeps the path across the
    // restore, so the fill below runs in unscaled coordinates, where the gradient is defined.
    // Width and height must not be zero, as Cairo rejects such a scale.
    cairo_translate(cr, cx + 6, cy + height * 0.32);
    cairo_scale(cr, width * 0.34, height * 0.07);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_pattern_t* shadow
        = cairo_pattern_create_radial(cx + 6, cy + height * 0.32, 0, cx + 6, cy + height * 0.32, width * 0.34);
    cairo_pattern_add_color_stop_rgba(shadow, 0, style.shadow.r, style.shadow.g, style.shadow.b, style.shadow.a);
    cairo_pattern_add_color_stop_rgba(shadow, 1, style.shadow.r, style.shadow.g, style.shadow.b, 0);
    cairo_set_source(cr, shadow);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);

    cairo_translate(cr, cx, cy - height * 0.03);
    // A negative angle turns counter-clockwise on screen, here about 26 degrees. The origin was
    // moved to the mouse's centre first, so it turns about its middle.
    cairo_rotate(cr, -0.45);
    double w = DesignWidth * scale;
    double h = DesignHeight * scale;
    DrawMouseTopView(cr, -w / 2, -h / 2, w, h, style);
    cairo_restore(cr);
}
