#pragma once

#include "platform/base/Geometry.h"
#include "platform/gdiplus/Gdiplus.h"

namespace DUI {

// Frame `index` of a row strip across a row: the frame's two ends, where a strip keeps its marker and its rounded
// corners, at the list's scale, and its middle stretched over the rest of the row; the whole frame stretched where
// the row is too narrow for both ends.
void DrawRowFrame(Gdiplus::Graphics& graphics, Gdiplus::Image* strip, CSize frame, int index, CRect row, float scale);

}
