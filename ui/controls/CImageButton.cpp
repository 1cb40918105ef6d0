/*
 * Draws the button's state frames and ties the window's balloon to the hover state. The base class
 * handles the mouse move and settles the state; the balloon follows only when it reports a change.
 */
#include "ui/controls/CImageButton.h"

#include "platform/window/WinUser.h"
#include "ui/core/MAirBladder.h"
#include "ui/core/PaintManager.h"

namespace DUI {

namespace {

    constexpr AIRBLADDER_MODE NoBalloon = 0;
    constexpr AIRBLADDER_MODE BalloonRightEdge = 1;

}

CImageButton::CImageButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MButton(parent, id, rect, title, visible, enabled)
{
}

void CImageButton::DrawControl(HDC& dc, CRect) { DrawStateFrames(dc, true); }

int CImageButton::OnControlMouseMove(UINT flags, CPoint point)
{
    int changed = MButton::OnControlMouseMove(flags, point);
    if (changed)
        UpdateBalloon();
    return changed;
}

void CImageButton::UpdateBalloon()
{
    if (m_balloonMode == NoBalloon || m_title.IsEmpty() || !m_manager)
        return;
    MAirBladder* balloon = m_manager->GetAirBladder();
    if (m_state != StateHover) {
        if (balloon)
            ::ShowWindow(balloon->GetSafeHwnd(), SW_HIDE);
        return;
    }
    // Mode 1 anchors at the right edge and other modes at the left, halfway down: a button from y
    // 40 to 60 gives y 50.
    POINT anchor { m_balloonMode == BalloonRightEdge ? m_rect.right : m_rect.left, m_rect.top + m_rect.Height() / 2 };
    ::ClientToScreen(m_manager->GetPaintWnd(), &anchor);
    m_manager->SetAirBladderMsg(m_title, anchor, BalloonHidesAfterDelay, m_balloonMode);
    // The balloon is fetched again, since the pointer read before the message was set may have
    // been null.
    if ((balloon = m_manager->GetAirBladder()))
        ::ShowWindow(balloon->GetSafeHwnd(), SW_SHOW);
}

void CImageButton::SetAlrBladderMode(AIRBLADDER_MODE mode) { m_balloonMode = mode; }

}
