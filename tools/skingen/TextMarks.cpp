/*
 * Draws the mark, the logo and the icon as shapes scaled to the size asked for. The logo and the
 * icon both place the same mark through DrawMark, so a change to its outline shows in both.
 * Functions that alter the context's transform or font save and restore it around their work.
 */
#include "tools/skingen/TextMarks.h"

#include "tools/skingen/Shapes.h"

#include <algorithm>

void DrawMark(cairo_t* cr, double x, double y, double size, const Rgba& color)
{
    // Two slanted bars meeting low: a "V" cut by a notch, readable down to 16 pixels.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // The outline is laid out on a 24-unit square; at size 16 the scale is 2/3, so the notch at
    // (12, 13) lands near (8, 8.7).
    cairo_scale(cr, size / 24.0, size / 24.0);
    SetColor(cr, color);
    cairo_move_to(cr, 2, 4);
    cairo_line_to(cr, 8, 4);
    cairo_line_to(cr, 12, 13);
    cairo_line_to(cr, 16, 4);
    cairo_line_to(cr, 22, 4);
    cairo_line_to(cr, 14, 21);
    cairo_line_to(cr, 10, 21);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void DrawLogo(cairo_t* cr, double x, double y, double width, double height, const Rgba& ink, const Rgba& mark,
    const std::string& text)
{
    double size = std::min(height, width);
    DrawMark(cr, x, y + (height - size) / 2, size, mark);
    cairo_save(cr);
    cairo_select_font_face(cr, "Open Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    double fontSize = height * 0.62;
    cairo_set_font_size(cr, fontSize);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Text starts 0.25 of the height after the mark, and 0.3 is held back, leaving 0.05 free on
    // the right. For 200 x 40 that is 200 - 40 - 12 = 148.
    double available = width - size - height * 0.3;
    if (extents.x_advance > available && extents.x_advance > 0) {
        // An advance of 185 against 148 scales the font by 0.8. The text is measured again because
        // the centring below needs the new height.
        fontSize *= available / extents.x_advance;
        cairo_set_font_size(cr, fontSize);
        cairo_text_extents(cr, text.c_str(), &extents);
    }
    SetColor(cr, ink);
    // y_bearing is negative for ink above the baseline, so subtracting it moves the baseline down
    // and centres the ink itself, not the font's line height.
    cairo_move_to(cr, x + size + height * 0.25, y + (height - extents.height) / 2 - extents.y_bearing);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

void DrawAppIcon(cairo_t* cr, double size, const Rgba& plate, const Rgba& edge, const Rgba& mark)
{
    double radius = size * 0.22;
    FillRoundedRect(cr, 0, 0, size, size, radius, plate, edge, size >= 32 ? 1.5 : 1.0);
    // 0.14 + 0.72 + 0.14 makes the whole size, so the mark's square is centred across.
    DrawMark(cr, size * 0.14, size * 0.16, size * 0.72, mark);
}
