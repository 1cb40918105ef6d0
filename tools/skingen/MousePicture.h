#pragma once

// The pictures of the mouse models: a top view for the key page and a tilted view for the device card.
#include "tools/skingen/SkinDescription.h"

#include <cairo.h>

struct MouseStyle {
    Rgba shell;
    Rgba shellHighlight;
    Rgba seam;
    Rgba wheel;
    Rgba accent;
    Rgba shadow;
    bool wireless = false;
};

MouseStyle MouseStyleOf(const SkinDescription& skin, const ImageSpec& image);
// The top view fills a 200 x 300 design box scaled into the given one; the key callouts of the model
// files point at fixed places of that box.
void DrawMouseTopView(cairo_t* cr, double x, double y, double width, double height, const MouseStyle& style);
void DrawMouseCard(cairo_t* cr, double x, double y, double width, double height, const MouseStyle& style);
