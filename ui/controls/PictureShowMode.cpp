/*
 * Decides how an image frame fills an area: natural size, tiled, stretched, nine-sliced or from a
 * source part. Set and SetMargins store the rule, and Draw applies it from the origin, so the
 * caller moves the graphics to the target first.
 */
#include "ui/controls/PictureShowMode.h"

#include "ui/core/MRender.h"

#include <algorithm>

namespace DUI {

namespace {

    constexpr UINT AlignFar = 2;
    constexpr UINT AlignNear = 0;
    constexpr UINT VAlignBottom = 8;

}

bool PictureShowMode::Set(enumShowMode mode, int corner)
{
    // The corner counts only for NineSlice. Going from Stretched with corner 4 to Stretched with
    // corner 8 returns false and keeps 4.
    if (mode == m_mode && (mode != NineSlice || corner == m_corner))
        return false;
    m_corner = corner;
    m_mode = mode;
    return true;
}

// Giving margins also selects their mode, so no call to Set is needed.
void PictureShowMode::SetMargins(int left, int top, int right, int bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    m_mode = NineSliceMargins;
}

void PictureShowMode::Draw(Gdiplus::Graphics& graphics, const Frame& frame, CSize size, UINT horizontal, UINT vertical,
    const CRect* sourcePart) const
{
    if (!frame.image)
        return;
    const CRect whole(0, 0, size.cx, size.cy);
    switch (m_mode) {
    case Natural: {
        // Values other than the near and far ones centre the image. In a width of 100, a 40-pixel
        // frame starts at 0, 60 or 30. A frame larger than the area gets a negative start when
        // centred and spills over both sides unless the graphics is clipped.
        int x = horizontal == AlignNear ? 0
            : horizontal == AlignFar    ? size.cx - frame.width
                                        : (size.cx - frame.width) / 2;
        int y = vertical == AlignNear  ? 0
            : vertical == VAlignBottom ? size.cy - frame.height
                                       : (size.cy - frame.height) / 2;
        graphics.DrawImage(frame.image, Gdiplus::Rect(x, y, frame.width, frame.height), 0, 0, frame.width, frame.height,
            Gdiplus::UnitPixel);
        break;
    }
    case Tiled:
        DrawTiles(graphics, frame, size);
        break;
    case Stretched:
        graphics.DrawImage(
            frame.image, Gdiplus::Rect(0, 0, size.cx, size.cy), 0, 0, frame.width, frame.height, Gdiplus::UnitPixel);
        break;
    case NineSlice:
        MRender::DrawImageFrame(graphics, frame.image, whole, 0, 0, frame.width, frame.height, m_corner);
        break;
    case NineSliceMargins:
        MRender::DrawImageFrameMID(
            graphics, frame.image, whole, 0, 0, frame.width, frame.height, m_left, m_top, m_right, m_bottom);
        break;
    case SourcePart:
        if (sourcePart) {
            graphics.DrawImage(frame.image, Gdiplus::Rect(0, 0, size.cx, size.cy), sourcePart->left, sourcePart->top,
                sourcePart->Width(), sourcePart->Height(), Gdiplus::UnitPixel);
        }
        break;
    default:
        break;
    }
}

void PictureShowMode::DrawTiles(Gdiplus::Graphics& graphics, const Frame& frame, CSize size) const
{
    // An empty frame cannot tile anything.
    if (frame.width <= 0 || frame.height <= 0)
        return;
    int columns = size.cx / frame.width;
    int rows = size.cy / frame.height;
    // The loop runs one past the whole tiles to fill the remainder: width 100 with 30-pixel tiles
    // gives columns 0 to 3, the last 10 wide. At width 90 column 3 has no width left and is
    // skipped.
    for (int column = 0; column <= columns; ++column) {
        for (int row = 0; row <= rows; ++row) {
            int x = column * frame.width;
            int y = row * frame.height;
            int width = std::min(size.cx - x, frame.width);
            int height = std::min(size.cy - y, frame.height);
            if (width <= 0 || height <= 0)
                continue;
            // Source and target have the same size, so an edge tile is cut off, not squeezed.
            graphics.DrawImage(
                frame.image, Gdiplus::Rect(x, y, width, height), 0, 0, width, height, Gdiplus::UnitPixel);
        }
    }
}

enumShowMode PictureShowMode::GetMode() const { return m_mode; }

int PictureShowMode::GetCorner() const { return m_corner; }

}
