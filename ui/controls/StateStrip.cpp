/*
 * Renders a control's states side by side into a cached bitmap and copies the current one to the
 * window. Render must have filled the cache at the control's present size before Show, as both
 * find a cell by that width.
 */
#include "ui/controls/StateStrip.h"

#include "ui/core/MControlFont.h"

namespace DUI {

void StateStrip::Render(HDC cache, HDC window, const CRect& control, int cellCount, const CellPainter& paintCell)
{
    int width = control.Width();
    int height = control.Height();
    Gdiplus::Graphics graphics(cache);
    // The cells share one Graphics, so a clip or transform left by a painter carries into the next
    // cell.
    for (int cell = 0; cell < cellCount; ++cell) {
        ::BitBlt(cache, cell * width, 0, width, height, window, control.left, control.top, SRCCOPY);
        paintCell(graphics, cell, CRect(cell * width, 0, (cell + 1) * width, height));
    }
}

void StateStrip::DrawFrame(Gdiplus::Graphics& graphics, Gdiplus::Image* strip, CSize frame, int index, CPoint at)
{
    DrawFrame(graphics, strip, frame, index, CRect(at, frame));
}

void StateStrip::DrawFrame(Gdiplus::Graphics& graphics, Gdiplus::Image* strip, CSize frame, int index, CRect to)
{
    if (!strip)
        return;
    graphics.DrawImage(strip, Gdiplus::Rect(to.left, to.top, to.Width(), to.Height()), frame.cx * index, 0, frame.cx,
        frame.cy, Gdiplus::UnitPixel);
}

// A plain copy without blending; see-through parts look right because Render put the background
// into each cell. For a control 80 wide, cell 2 is read from x 160.
void StateStrip::Show(HDC window, HDC cache, const CRect& control, int cell)
{
    ::BitBlt(window, control.left, control.top, control.Width(), control.Height(), cache, cell * control.Width(), 0,
        SRCCOPY);
}

std::unique_ptr<Gdiplus::Font> StateStrip::TitleFont(MControlFont& control, int pixelSize)
{
    CString face = control.GetTextFont();
    auto size = static_cast<Gdiplus::REAL>(pixelSize);
    // Asked first because GDI+ looks up a bare face name among the installed fonts only.
    if (Gdiplus::FontFamily* family = control.GetFontFamily(face))
        return std::make_unique<Gdiplus::Font>(family, size, control.GetFontStyle(), Gdiplus::UnitPixel);
    return std::make_unique<Gdiplus::Font>(face.GetString(), size, control.GetFontStyle(), Gdiplus::UnitPixel);
}

}
