#pragma once

// The program's logo and icon: an accent chevron mark, with the name beside it in the logo.
#include "tools/skingen/SkinDescription.h"

#include <cairo.h>
#include <string>

void DrawMark(cairo_t* cr, double x, double y, double size, const Rgba& color);
void DrawLogo(cairo_t* cr, double x, double y, double width, double height, const Rgba& ink, const Rgba& mark,
    const std::string& text);
void DrawAppIcon(cairo_t* cr, double size, const Rgba& plate, const Rgba& edge, const Rgba& mark);
