#pragma once

// Line-art symbols drawn on a 24-unit grid and scaled into a box.
#include "tools/skingen/SkinDescription.h"

#include <cairo.h>
#include <string>

// False when the name is no known glyph.
bool DrawGlyph(
    cairo_t* cr, const std::string& name, double x, double y, double width, double height, const Rgba& color);
