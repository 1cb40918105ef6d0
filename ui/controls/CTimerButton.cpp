/*
 * Runs a countdown on a push button and shows it in the caption. SetRun records the start time,
 * OnControlTimer compares it with the clock, repaints at intervals and finally reports to the
 * parent, and DrawControl caches all frames with the current caption. The run flag and times are
 * atomic because painting and timer share them.
 */
#include "ui/controls/CTimerButton.h"

#include "platform/base/Time.h"
#include "ui/controls/ButtonTitle.h"
#include "ui/controls/ControlLook.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/MRender.h"

namespace DUI {

namespace {

    constexpr DWORD FocusOutlineColor = 0xFE4CFF29;

}

CTimerButton::CTimerButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MPushButton(parent, id, rect, title, visible, enabled)
{
    SetAlignment(1);
    m_runTimer = 1;
}

DWORD CTimerButton::CurrentTime() const { return GetTickCount(); }

int CTimerButton::SetRun(int run)
{
    if (!m_enabled)
        return m_run;
    m_run = run;
    // A zero here normally lets the first timer step refresh the caption at once.
    m_lastRepaint = 0;
    m_startTime = CurrentTime();
    UpdateControl(RepaintContent, 0);
    return run;
}

CString CTimerButton::GetCaption()
{
    if (!m_run)
        return m_title;
    DWORD elapsed = CurrentTime() - m_startTime;
    CString caption;
    // Both sides are cut to whole seconds before subtracting: 999 ms still shows 10, 3400 ms shows
    // 7.
    caption.Format(L"%s(%ds)", m_title.GetString(), static_cast<int>(CountdownMs / 1000 - elapsed / 1000));
    return caption;
}

int CTimerButton::SetControlFocus(int focus)
{
    if (!m_enabled)
        return 0;
    if (focus == m_focused)
        return 1;
    m_focused = focus;
    UpdateControl(RepaintContent, 0);
    return 1;
}

void CTimerButton::OnClick()
{
    MPushButton::OnClick();
    // Stops the timer from reporting a second time after a real click.
    m_run = 0;
}

int CTimerButton::OnControlTimer()
{
    if (!m_run || !m_visible)
        return 0;
    // The unsigned differences below stay right when the tick count wraps: 0x100 minus 0xFFFFFF00
    // is 512 ms.
    DWORD now = CurrentTime();
    // The end of the countdown is not held back by the caption's refresh interval.
    bool expired = now - m_startTime > CountdownMs;
    // The refresh interval is shorter than a second, so the shown number follows the clock closely
    // without a repaint at each timer call.
    if (!expired && now - m_lastRepaint <= CaptionRefreshMs)
        return 1;
    UpdateControl(RepaintContent, 0);
    m_lastRepaint = now;
    if (expired) {
        // The run flag is still set during this message, so IsRunning answers 1 to a parent that
        // asks.
        m_parent->OnBaseMessage(m_id, NotifyActionDone, 0, 0);
        m_run = 0;
    }
    return 1;
}

void CTimerButton::DrawControl(HDC& dc, CRect)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    if (!m_update) {
        UpdateMemDC(dc, FrameCount * width, height);
        Gdiplus::Graphics graphics(m_memDC);
        Gdiplus::Pen outline { Gdiplus::Color(FocusOutlineColor), 1.0f };
        outline.SetDashStyle(Gdiplus::DashStyleDot);
        ButtonTitle title(*this);
        // Taken once, so all the frames show the same second.
        CString caption = GetCaption();
        Gdiplus::SolidBrush normal(m_textColor);
        Gdiplus::SolidBrush disabled { Gdiplus::Color(DisabledTitleColor) };
        for (int i = 0; i < FrameCount; ++i) {
            ::BitBlt(m_memDC, i * width, 0, width, height, dc, m_rect.left, m_rect.top, SRCCOPY);
            if (m_image) {
                MRender::DrawImageFrame(graphics, m_image, CRect(i * width, 0, (i + 1) * width, height),
                    m_frameWidth * i, 0, m_frameWidth, m_frameHeight, m_frameSize);
            }
            // The outline is inset by 6 pixels at the sides and 2 at top and bottom; a cell 100
            // wide gets one 88 wide.
            if (m_focused)
                graphics.DrawRectangle(&outline, i * width + 6, 2, width - 12, height - 4);
            // The pressed frame moves its title one pixel right and down.
            int shift = i == PushButtonState::Pressed ? 1 : 0;
            title.Draw(graphics, caption,
                Gdiplus::RectF(static_cast<float>(i * width + shift), static_cast<float>(shift),
                    static_cast<float>(width), static_cast<float>(height)),
                i == PushButtonState::Disabled ? disabled : normal);
        }
    }
    ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, m_state.Get() * width, 0, SRCCOPY);
}

int CTimerButton::IsRunning() const { return m_run; }

void CTimerButton::SetFrameSize(int size) { m_frameSize = size; }

}
