#pragma once

// The outline of a layered window on a screen without a compositor: the pixels that are not
// fully transparent, as rectangles for the XShape extension.
#include "platform/window/Display.h"

#include <X11/Xlib.h>

#include <vector>

namespace platform::x11 {

// One rectangle per run of non-zero alpha in each row, rows top-down (YX-banded order).
std::vector<XRectangle> OpaqueRuns(const Framebuffer& framebuffer);

}
