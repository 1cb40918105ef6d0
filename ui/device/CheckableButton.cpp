/*
 * Draws a push button as a strip of FrameCount frames with centred titles and handles the release
 * of the left mouse button. The derived class supplies the check, the change a release makes to it
 * and the corner used for the image frames. While m_update is zero, drawing prepares all the
 * frames in the memory DC; after that it shows one of them, the pressed frame for a set check and
 * the frame of m_state otherwise.
 */
#include "ui/device/CheckableButton.h"

#include "ui/controls/ControlLook.h"
#include "ui/controls/StateStrip.h"
#include "ui/core/MRender.h"

namespace DUI {

namespace {

    constexpr DWORD CheckedTitleColor = 0xFF050505;
}

CheckableButton::CheckableButton(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MButton(parent, id, rect, L"", visible, enabled)
{
}

int CheckableButton::OnControlLButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    const int previousState = m_state;
    // Both old values are taken before OnReleasedInside can change the check, so the comparison
    // below can see the change.
    const int previousCheck = ShownCheck();
    const bool inside = PtInRect(point);
    m_state = inside ? StateHover : StateNormal;
    if (inside) {
        OnReleasedInside();
        Notify(NotifyClick);
    }
    // A release without a press leaves the hover frame as it was, yet a new check must show.
    if (m_state != previousState || ShownCheck() != previousCheck)
        UpdateControl(RepaintState, 0);
    // The result tells of the frame state alone: a release that changes just the check repaints
    // but returns 0.
    return m_state != previousState ? 1 : 0;
}

void CheckableButton::DrawControl(HDC& dc, CRect)
{
    const int width = m_rect.Width();
    const int height = m_rect.Height();
    if (width <= 0 || height <= 0)
        return;
    if (!m_update) {
        UpdateMemDC(dc, FrameCount * width, height);
        StateStrip::Render(m_memDC, dc, m_rect, FrameCount, [&](Gdiplus::Graphics& graphics, int i, const CRect& cell) {
            if (m_image)
                MRender::DrawImageFrame(
                    graphics, m_image, cell, m_frameWidth * i, 0, m_frameWidth, m_frameHeight, FrameCorner());
        });
        Gdiplus::Graphics graphics(m_memDC);
        RenderTitles(graphics, width, height);
    }
    StateStrip::Show(dc, m_memDC, m_rect, ShownCheck() ? StatePressed : m_state);
}

void CheckableButton::RenderTitles(Gdiplus::Graphics& graphics, int width, int height)
{
    if (m_title.IsEmpty())
        return;
    std::unique_ptr<Gdiplus::Font> font = StateStrip::TitleFont(*this, m_fontSize);
    if (!font)
        return;
    graphics.SetTextRenderingHint(m_renderingHint);
    Gdiplus::StringFormat format(NoWrapMeasureTrailingSpaces);
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::SolidBrush normal(m_textColor);
    Gdiplus::SolidBrush checked { Gdiplus::Color(CheckedTitleColor) };
    for (int i = 0; i < FrameCount; ++i) {
        const bool pressed = i == StatePressed;
        const float shift = pressed ? 1.0f : 0.0f;
        // Each title is centred in its own cell, and the pressed one sits a pixel lower and
        // further right. With a width of 80, cell 1 starts at x = 80, or at 81 if it is the
        // pressed cell.
        Gdiplus::RectF layout(
            static_cast<float>(i * width) + shift, shift, static_cast<float>(width), static_cast<float>(height));
        graphics.DrawString(m_title, m_title.GetLength(), font.get(), layout, &format,
            pressed ? static_cast<Gdiplus::Brush*>(&checked) : &normal);
    }
}

}
