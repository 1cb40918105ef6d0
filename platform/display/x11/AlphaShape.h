#pragma once

// The outline of a layered window: the pixels covered half or more, as rectangles for the
// XShape extension. Per-pixel alpha needs it on a screen without a compositor; a colour key
// needs it always.
#include "platform/window/Display.h"

#include <X11/Xlib.h>

#include <vector>

namespace platform::x11 {

struct ShapeRule {
    bool byAlpha = false; // pixels of alpha below half are outside
    bool byColorKey = false; // pixels of the key colour are outside
    COLORREF colorKey = 0;
};

// One rectangle per run of visible pixels in each row, rows top-down (YX-banded order).
std::vector<XRectangle> VisibleRuns(const Framebuffer& framebuffer, const ShapeRule& rule);

}
