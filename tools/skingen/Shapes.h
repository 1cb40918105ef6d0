#pragma once

// Small Cairo helpers shared by the painters.
#include "tools/skingen/SkinDescription.h"

#include <cairo.h>

void SetColor(cairo_t* cr, const Rgba& color);
void RoundedRect(cairo_t* cr, double x, double y, double width, double height, double radius);
// A rounded rectangle filled, then outlined half a pixel inside so that a one-pixel edge stays crisp.
void FillRoundedRect(cairo_t* cr, double x, double y, double width, double height, double radius, const Rgba& fill,
    const Rgba& edge, double edgeWidth = 1.0);
