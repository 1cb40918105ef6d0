#pragma once

// The frame both benchmarks draw: a window of the main window's size with a nine-slice
// background, 60 skin frames and 100 text runs, drawn through MRender and GDI+.
#include "ui/core/MRender.h"

#include <memory>
#include <string>
#include <vector>

namespace bench {

constexpr int kWidth = 1400;
constexpr int kHeight = 788;
constexpr int kSkinFrames = 60;
constexpr int kTextRuns = 100;

struct Scene {
    std::unique_ptr<Gdiplus::Bitmap> background;
    std::unique_ptr<Gdiplus::Bitmap> buttons;
    std::vector<CRect> buttonRects;
    std::vector<std::wstring> texts;
    std::vector<std::string> utf8Texts;
    std::vector<Gdiplus::RectF> textRects;
};

Scene MakeScene();
// The background fills the frame; the skin frames and texts keep their places of the design size.
void DrawThroughLayer(HDC dc, const Scene& scene, const Gdiplus::Font& font, const Gdiplus::StringFormat& format,
    const Gdiplus::SolidBrush& brush, const CRect& frame = CRect(0, 0, kWidth, kHeight));

}
