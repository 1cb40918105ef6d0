/*
 * Draws a toggle button whose title is written onto every frame of its strip, with a colour chosen
 * by frame. DrawControl passes RenderTitles to DrawStrip as a callback, and RenderTitles takes
 * each frame's colour from TitleColorOf.
 */
#include "ui/controls/TextCheckButton.h"

#include "ui/controls/ControlLook.h"
#include "ui/controls/StateStrip.h"

namespace DUI {

namespace {

    // Each state of the strip, unchecked then checked.
    constexpr int ToggleFrameCount = 2 * FrameCount;
    constexpr int PressedFrame = 2;

}

TextCheckButton::TextCheckButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MChoiceButton(parent, id, rect, title, visible, enabled, Choice::Toggle, ToggleFrameCount)
{
    SetTextColor(Gdiplus::Color(0xFEFFFFFF));
}

void TextCheckButton::SetTextButtonColor(
    Gdiplus::Color normal, Gdiplus::Color hover, Gdiplus::Color pressed, Gdiplus::Color disabled)
{
    SetTextColor(normal);
    m_hoverColor = hover;
    m_pressedColor = pressed;
    m_disabledColor = disabled;
}

// Frames run through the unchecked states, then the checked ones, but the colours do not simply
// repeat: frame 4 shares the pressed colour with frame 2, and frame 6 takes the normal text colour
// along with frame 0.
Gdiplus::Color TextCheckButton::TitleColorOf(int frame) const
{
    switch (frame) {
    case 1:
    case 5:
        return m_hoverColor;
    case 2:
    case 4:
        return m_pressedColor;
    case 3:
    case 7:
        return m_disabledColor;
    default:
        return m_textColor;
    }
}

void TextCheckButton::DrawControl(HDC& dc, CRect)
{
    DrawStrip(dc, ToggleFrameCount, [this](Gdiplus::Graphics& graphics) { RenderTitles(graphics); });
}

void TextCheckButton::RenderTitles(Gdiplus::Graphics& graphics)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    std::unique_ptr<Gdiplus::Font> font = StateStrip::TitleFont(*this, m_fontSize);
    graphics.SetTextRenderingHint(m_renderingHint);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetFormatFlags(NoWrapMeasureTrailingSpaces);
    for (int i = 0; i < ToggleFrameCount; ++i) {
        // Only frame 2 moves its title, one pixel right and down. For a button 80 wide its layout
        // starts at (161, 1), while frame 1 starts at (80, 0).
        float shift = i == PressedFrame ? 1.0f : 0.0f;
        Gdiplus::RectF layout(
            static_cast<float>(i * width) + shift, shift, static_cast<float>(width), static_cast<float>(height));
        Gdiplus::SolidBrush brush(TitleColorOf(i));
        graphics.DrawString(m_title, m_title.GetLength(), font.get(), layout, &format, &brush);
    }
}

}
