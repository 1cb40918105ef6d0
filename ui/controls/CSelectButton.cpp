/*
 * Paints a choice button as a strip of frames with the title drawn into each one. DrawControl
 * hands RenderTitles to the inherited DrawStrip, and FrameOf maps the check and mouse state to a
 * frame.
 */
#include "ui/controls/CSelectButton.h"

#include "ui/controls/ControlLook.h"
#include "ui/controls/StateStrip.h"

namespace DUI {

namespace {

    constexpr int CheckedFrame = 2;
    constexpr int TitleIndent = 35;
    constexpr int TitlePixels = 14;

}

CSelectButton::CSelectButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : GroupChoiceButton(parent, id, rect, title, visible, enabled, FrameCount, ButtonGroup::Members::VisibleAndEnabled)
{
    SetTextColor(Gdiplus::Color(0xFEFFFFFF));
}

const wchar_t* CSelectButton::GetClassNameW() { return L"CSelectButton"; }

// Disabled wins over checked, and checked wins over the mouse: a checked button under the mouse
// gives frame 2, an unchecked one its mouse state.
int CSelectButton::FrameOf(int check, int mouse) const
{
    if (mouse == MouseDisabled)
        return MouseDisabled;
    return check ? CheckedFrame : mouse;
}

void CSelectButton::DrawControl(HDC& dc, CRect)
{
    DrawStrip(dc, FrameCount, [this](Gdiplus::Graphics& graphics) { RenderTitles(graphics); });
}

void CSelectButton::RenderTitles(Gdiplus::Graphics& graphics)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    std::unique_ptr<Gdiplus::Font> font = StateStrip::TitleFont(*this, TitlePixels);
    graphics.SetTextRenderingHint(m_renderingHint);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetFormatFlags(NoWrapMeasureTrailingSpaces);
    Gdiplus::SolidBrush normal(m_textColor);
    Gdiplus::SolidBrush disabled { Gdiplus::Color(DisabledTitleColor) };
    for (int i = 0; i < FrameCount; ++i) {
        // Each title is confined to its own frame. At a width of 120, frame 1 has its text from
        // 155, 85 wide, and so ends at 240 where frame 2 begins.
        Gdiplus::RectF layout(static_cast<float>(i * width + TitleIndent), 0.0f,
            static_cast<float>(width - TitleIndent), static_cast<float>(height));
        graphics.DrawString(m_title, m_title.GetLength(), font.get(), layout, &format,
            i == MouseDisabled ? static_cast<Gdiplus::Brush*>(&disabled) : &normal);
    }
}

}
