#pragma once

// Draws one image of the description, all of its frames side by side, onto a Cairo context.
#include "tools/skingen/SkinDescription.h"

#include <cairo.h>
#include <string>

// False with an error when the kind or a glyph it names is unknown.
bool PaintImage(const SkinDescription& skin, const ImageSpec& image, cairo_t* cr, std::string& error);
