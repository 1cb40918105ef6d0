#pragma once

#include "platform/gdiplus/Gdiplus.h"

#include "ui/core/VeloraApi.h"
#include <memory>

namespace DUI {

class MControlFont;

// A control's text drawn with GDI+ as the buttons, bars and the level draw it: the control's font,
// centred both ways on one line.
class VELORA_API ButtonTitle {
public:
    explicit ButtonTitle(MControlFont& control);

    // False when neither the window nor the system has the font: the title is then left out.
    bool IsReady() const;
    // The text's width on one line; 0 without the font.
    Gdiplus::REAL Width(Gdiplus::Graphics& graphics, const wchar_t* text) const;
    // From now on a text wider than the layout it is drawn in is cut with an ellipsis.
    void CutToLayout();
    void Draw(
        Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::RectF& layout, const Gdiplus::Brush& brush);

private:
    std::unique_ptr<Gdiplus::FontFamily> m_installed;
    std::unique_ptr<Gdiplus::Font> m_font;
    Gdiplus::StringFormat m_format;
    Gdiplus::TextRenderingHint m_hint;
};

}
