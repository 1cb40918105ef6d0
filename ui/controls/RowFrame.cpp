/*
 * Draws one frame of a strip across a row, keeping its ends in shape where the row has room for
 * both.
 */
#include "ui/controls/RowFrame.h"

#include "ui/core/MRender.h"

#include <algorithm>

namespace DUI {

namespace {
    // Image pixels at each end of a row frame that keep their shape.
    constexpr int RowFrameEnd = 6;
}

void DrawRowFrame(Gdiplus::Graphics& graphics, Gdiplus::Image* strip, CSize frame, int index, CRect row, float scale)
{
    if (!strip || frame.cx <= 0 || frame.cy <= 0 || row.IsRectEmpty())
        return;
    // Both ends must fit in the frame: one 8 pixels wide keeps 4 at each end.
    const int end = std::min(RowFrameEnd, frame.cx / 2);
    // Rounded to the nearest pixel: 6 at scale 1.5 draws as 9, so rows under 18 wide are stretched
    // whole.
    const int drawnEnd = static_cast<int>(static_cast<float>(end) * scale + 0.5f);
    if (row.Width() < 2 * drawnEnd) {
        graphics.DrawImage(strip, Gdiplus::Rect(row.left, row.top, row.Width(), row.Height()), frame.cx * index, 0,
            frame.cx, frame.cy, Gdiplus::UnitPixel);
        return;
    }
    MRender::DrawImageFrameMID(graphics, strip, row, frame.cx * index, 0, frame.cx, frame.cy, end, 0, end, 0, scale);
}

}
