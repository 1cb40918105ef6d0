/*
 * Draws a title in four colours, one cell for each state, into a cached memory image and copies
 * the cell of the current state to the target. Releasing the mouse inside a pressed button
 * notifies the parent, and the frame is then updated.
 */
#include "ui/controls/CTextButton.h"

#include "ui/controls/ControlLook.h"
#include "ui/core/ControlCodes.h"

namespace DUI {

CTextButton::CTextButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MPushButton(parent, id, rect, title, visible, enabled)
{
    SetTextColor(Gdiplus::Color(0xFECCCCCC));
}

void CTextButton::SetTextButtonColor(
    Gdiplus::Color normal, Gdiplus::Color hover, Gdiplus::Color pressed, Gdiplus::Color disabled)
{
    // The normal colour lives in the inherited text colour; the other three are fields of this
    // class.
    SetTextColor(normal);
    m_hoverColor = hover;
    m_pressedColor = pressed;
    m_disabledColor = disabled;
}

int CTextButton::OnControlLButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    bool inside = PtInRect(point);
    // The click is reported before the hover frame is stored.
    if (inside && m_state.Get() == PushButtonState::Pressed)
        NotifyParent(NotifyActionDone);
    if (!m_state.Up(inside).changed)
        return 0;
    UpdateControl(RepaintState, 0);
    return 1;
}

void CTextButton::DrawControl(HDC& dc, CRect)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    if (!m_update) {
        UpdateMemDC(dc, FrameCount * width, height);
        // The order must follow the state values, because the state is used as the column index
        // when copying.
        const Gdiplus::Color colors[FrameCount] = { m_textColor, m_hoverColor, m_pressedColor, m_disabledColor };
        ::SetBkMode(m_memDC, TRANSPARENT);
        for (int i = 0; i < FrameCount; ++i) {
            ::BitBlt(m_memDC, i * width, 0, width, height, dc, m_rect.left, m_rect.top, SRCCOPY);
            COLORREF previousColor = ::SetTextColor(m_memDC, ToColorRef(colors[i]));
            // Font and colour are put back after each cell, so the memory DC doesn't hold on to
            // the button's font.
            HGDIOBJ previousFont = ::SelectObject(m_memDC, GetGDIFont());
            // At a width of 80, cell 2 runs from 160 to 240.
            RECT cell { i * width, 0, (i + 1) * width, height };
            ::DrawTextW(
                m_memDC, m_title, m_title.GetLength(), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
            ::SelectObject(m_memDC, previousFont);
            ::SetTextColor(m_memDC, previousColor);
        }
    }
    ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, m_state.Get() * width, 0, SRCCOPY);
}

}
