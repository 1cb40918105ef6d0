#pragma once

#include "platform/base/Geometry.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Gdiplus.h"

#include "ui/core/VeloraApi.h"
#include <functional>
#include <memory>

namespace DUI {

class MControlFont;

// The cached image of a control that shows one state at a time: one cell of the control's size per
// state, side by side, rendered once after a content change and copied to the window cell by cell.
class VELORA_API StateStrip {
public:
    using CellPainter = std::function<void(Gdiplus::Graphics& graphics, int cell, const CRect& cellRect)>;

    // Each cell starts from the window's pixels under the control, then gets its own drawing.
    static void Render(HDC cache, HDC window, const CRect& control, int cellCount, const CellPainter& paintCell);
    // Frame `index` of a horizontal image strip, unscaled, with its top-left corner at `at`.
    static void DrawFrame(Gdiplus::Graphics& graphics, Gdiplus::Image* strip, CSize frame, int index, CPoint at);
    // The same frame stretched over `to`.
    static void DrawFrame(Gdiplus::Graphics& graphics, Gdiplus::Image* strip, CSize frame, int index, CRect to);
    static void Show(HDC window, HDC cache, const CRect& control, int cell);
    // The title font of a control: its face (the window's private font of that name first), style and size.
    static std::unique_ptr<Gdiplus::Font> TitleFont(MControlFont& control, int pixelSize);
};

}
