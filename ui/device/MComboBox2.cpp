/*
 * Draws a combo as a strip of frames, one per visual state, and ties its check to the shared
 * group. A release inside sets the check, clears the siblings and then asks for the drop-down.
 * DrawControl builds the strip in m_memDC when needed, with DrawFaceText adding the title to each
 * frame, and copies out the frame that fits the check and state.
 */
#include "ui/device/MComboBox2.h"

#include "ui/controls/ControlLook.h"
#include "ui/core/MRender.h"

namespace DUI {

namespace {

    // The arrow of the grouped combo's skin is narrower than the plain combo's.
    constexpr int FaceMargins[4] = { 6, 6, 32, 6 };

}

MComboBox2::MComboBox2(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MComboBox(parent, id, rect, visible, enabled)
{
}

int MComboBox2::OnControlLButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    const int previousState = m_state;
    const int previousCheck = m_check;
    if (PtInRect(point)) {
        m_state = StateHover;
        m_check = 1;
        ResetGroupCheck();
        // Sent after the check and the group are settled, so whatever handles the message finds
        // this combo already checked.
        OnMessage(OpenDropDownId, NotifyActionDone, 0, 0);
    } else {
        m_state = StateNormal;
    }
    m_dropDownFlag = false;
    // A release without a press leaves the hover frame as it was, yet a new check must show.
    if (m_state != previousState || m_check != previousCheck)
        Repaint(RepaintState);
    // Reports a state change alone: a release that merely sets the check repaints but returns 0.
    return m_state != previousState ? 1 : 0;
}

void MComboBox2::DrawFaceText(Gdiplus::Graphics& graphics, const CString& title, int frame, int height)
{
    Gdiplus::FontFamily* family = GetFontFamily(m_fontFace);
    if (!family)
        return;
    Gdiplus::Color color = m_textColor;
    if (frame == StateHover)
        color = m_hoverTextColor;
    else if (frame == StatePressed)
        color = m_pressedTextColor;
    else if (frame == StateDisabled)
        color = m_disabledTextColor;
    Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(m_fontSize), m_fontStyle, Gdiplus::UnitPixel);
    graphics.SetTextRenderingHint(m_renderingHint);
    Gdiplus::StringFormat format(NoWrapMeasureTrailingSpaces);
    format.SetAlignment(AlignmentOf(m_alignment, 1, 2));
    format.SetLineAlignment(AlignmentOf(m_vAlignment, 4, 8));
    Gdiplus::SolidBrush brush(color);
    // Shifts the text area into its frame: with a control 100 wide and a text left of 8, frame 2
    // starts its text at 208.
    Gdiplus::RectF layout(static_cast<float>(m_textRect.left + frame * m_rect.Width()), 0.0f,
        static_cast<float>(m_textRect.Width()), static_cast<float>(height));
    graphics.DrawString(title, title.GetLength(), &font, layout, &format, &brush);
}

void MComboBox2::DrawControl(HDC& dc, CRect)
{
    const int width = m_rect.Width();
    const int height = m_rect.Height();
    if (width <= 0 || height <= 0)
        return;
    // A non-zero m_update means the strip is reused as it stands.
    if (!m_update) {
        UpdateMemDC(dc, FrameCount * width, height);
        const CString title = GetControlTitle();
        // The background goes into each frame first, since skin and text are drawn over it.
        for (int frame = 0; frame < FrameCount; ++frame) {
            ::BitBlt(m_memDC, frame * width, 0, width, height, dc, m_rect.left, m_rect.top, SRCCOPY);
            Gdiplus::Graphics graphics(m_memDC);
            if (m_image)
                MRender::DrawImageFrameMID(graphics, m_image, CRect(frame * width, 0, (frame + 1) * width, height),
                    m_frameWidth * frame, 0, m_frameWidth, m_frameHeight, FaceMargins[0], FaceMargins[1],
                    FaceMargins[2], FaceMargins[3], m_drawScale);
            if (!title.IsEmpty())
                DrawFaceText(graphics, title, frame, height);
        }
    }
    // The check outranks the mouse state, so a checked combo looks pressed even while hovered or
    // disabled.
    const int shown = m_check ? StatePressed : m_state;
    ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, shown * width, 0, SRCCOPY);
}

const wchar_t* MComboBox2::GetClassNameW() { return L"MComboBox2"; }

int MComboBox2::SetControlFocus(int focus) { return TakeFocus(focus); }

int MComboBox2::ArrowWidth() const { return FaceMargins[2]; }

MControl& MComboBox2::GroupControl() { return *this; }

void MComboBox2::ShowNormal() { m_state = StateNormal; }

}
