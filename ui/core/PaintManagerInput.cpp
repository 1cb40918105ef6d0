/*
 * Takes the window's messages and turns them into calls on the controls. OnWindowMessage first
 * runs posted work, then offers the message to each control, and only handles what none of them
 * took. The mouse handlers share m_hoverControl, m_focusControl and the flags for button, capture,
 * tracking and armed drag: moves choose the hover control, presses and releases go to it, and
 * leaving or deactivating the window resets the state. Handlers may remove controls, so the hover
 * pointer is read again after such calls instead of trusting a local copy.
 */
#include "ui/core/PaintManager.h"

#include "platform/window/CommCtrl.h"
#include "ui/core/MControl.h"

#include <cstdlib>

namespace DUI {

namespace {

    constexpr UINT OwnerDrawReflectBase = 0x2000;
    constexpr DWORD HoverTime = 400;
    constexpr UINT TabKey = 0x09;
    constexpr UINT ShiftOnly = 0x10;
    // A client point taken to lie outside the controls, passed to tell one that the pointer has
    // gone.
    const CPoint Nowhere(-1, -1);

    CPoint PointOf(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

    bool IsRelayedToTooltip(UINT message)
    {
        switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MOUSEWHEEL:
            return true;
        default:
            return false;
        }
    }

    // Marks a left press as the one being handled while it lives; a press handled within it marks its own.
    class LeftPressScope {
    public:
        LeftPressScope(std::optional<PaintManager::Press>& slot, UINT message)
            : m_slot(slot)
            , m_outer(slot)
        {
            // Other messages leave the slot alone, so one sent from inside a press handler still
            // finds the press that led to it.
            if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)
                m_slot = PaintManager::Press { ::GetMessageTime(), ::GetMessagePos() };
        }
        // Puts back what was there before, which is empty for an outermost press, so a nested
        // press cannot erase the outer one.
        ~LeftPressScope() { m_slot = m_outer; }
        LeftPressScope(const LeftPressScope&) = delete;
        LeftPressScope& operator=(const LeftPressScope&) = delete;

    private:
        std::optional<PaintManager::Press>& m_slot;
        std::optional<PaintManager::Press> m_outer;
    };

    // A drop-down or a menu shown for a window closes when that window moves: the activation goes
    // back to the window, and each popup closes as it loses it.
    void TakeActivationFromOwnedPopups(HWND window, const WINDOWPOS* position)
    {
        if (!position || (position->flags & SWP_NOMOVE))
            return;
        HWND active = ::GetActiveWindow();
        if (!active || active == window)
            return;
        HWND step = active;
        // Climbs the owner chain through tool windows only. A menu owned by a drop-down owned by
        // this window leads back here, while an ordinary dialog ends the climb and keeps its
        // activation.
        while (step && step != window && (::GetWindowLongW(step, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
            step = ::GetWindow(step, GW_OWNER);
        if (step == window)
            ::SetActiveWindow(window);
    }

}

// The codes share the bit 0x10, so callers compare the whole value instead of testing bits: Shift
// alone gives 0x10, Ctrl with or without Shift 0x11, and Alt with Ctrl 0x13.
UINT PaintManager::ModifierCode()
{
    UINT code = 0;
    if (::GetKeyState(VK_MENU) < 0)
        code |= 0x12;
    if (::GetKeyState(VK_CONTROL) < 0)
        code |= 0x11;
    if (::GetKeyState(VK_SHIFT) < 0)
        code |= 0x10;
    return code;
}

LRESULT PaintManager::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (RunPostedWork(message))
        return 1;
    // Set before the controls see the message, so that GetLeftPressBeingHandled answers during
    // their handlers as well as during OnLButtonDown.
    const LeftPressScope press(m_leftPress, message);
    {
        CriticalSectionLock guard(&m_controlLock);
        for (MControl* control : m_controls) {
            // The first control that reports the message as handled ends the dispatch, and the
            // switch below never sees it.
            if (control->OnWindowMessage(message, wParam, lParam))
                return 0;
        }
    }
    switch (message) {
    case WM_CREATE:
    case WM_DESTROY:
    case WM_SIZE:
    case WM_CHAR:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEHOVER:
        return 1;
    case WM_PAINT:
        return OnPaint() ? 1 : 0;
    case WM_GETMINMAXINFO:
        return OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
    case WM_NCDESTROY:
        // DestroyData is also called from OnDestroyMessage and PostNcDestroy, so it has to bear
        // being run more than once for a window.
        DestroyData();
        return 1;
    case WM_NCACTIVATE:
        return OnNcActivate(static_cast<int>(wParam));
    case WM_WINDOWPOSCHANGED:
        TakeActivationFromOwnedPopups(m_window, reinterpret_cast<const WINDOWPOS*>(lParam));
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return OnKeyDown(static_cast<UINT>(wParam), lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return 0;
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        // lParam holds the child window that sent the notification. It is zero for menu and
        // accelerator commands, which have no child to reflect to.
        if (!lParam)
            return 0;
        // Sends the notification back to the child under a shifted number, so the child's own code
        // can answer it: WM_COMMAND, 0x0111, arrives there as 0x2111.
        return ::SendMessageW(reinterpret_cast<HWND>(lParam), message + OwnerDrawReflectBase, wParam, lParam);
    case WM_TIMER:
        OnTimer(static_cast<UINT>(wParam));
        return 0;
    case WM_MOUSEMOVE:
        return OnMouseMove(static_cast<UINT>(wParam), PointOf(lParam));
    case WM_LBUTTONDOWN:
        return OnLButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
    case WM_LBUTTONUP:
        return OnLButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
    case WM_LBUTTONDBLCLK:
        return OnLButtonDblClk(static_cast<UINT>(wParam), PointOf(lParam));
    case WM_RBUTTONDOWN:
        return OnRButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
    case WM_RBUTTONUP:
        return OnRButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
    case WM_MOUSEWHEEL:
        return OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), PointOf(lParam)) ? 1 : 0;
    case WM_MOUSELEAVE:
        return OnMouseLeave(0, lParam);
    default:
        return 0;
    }
}

std::optional<PaintManager::Press> PaintManager::GetLeftPressBeingHandled() const { return m_leftPress; }

int PaintManager::PreTranslateMessage(MSG* message)
{
    if (!message)
        return 0;
    // Tab moves the focus forward and Shift+Tab backward. With Ctrl or Alt held the code differs
    // from both 0 and 0x10, so the key goes on to normal handling.
    if ((message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN) && message->wParam == TabKey) {
        UINT modifiers = ModifierCode();
        MControl* next = nullptr;
        bool move = true;
        if (modifiers == 0)
            next = GetNextFocusableControl();
        else if (modifiers == ShiftOnly)
            next = GetPrevFocusableControl();
        else
            move = false;
        // When the search ends at the control that already has the focus, or finds none while none
        // has it, the key is not swallowed.
        if (move && next != m_focusControl) {
            SetFocusControl(next);
            return 1;
        }
    }
    // The tooltip does not see this window's mouse input by itself and needs it relayed. It may
    // have been destroyed since, hence the IsWindow test.
    if (IsRelayedToTooltip(message->message) && m_tooltipWindow && ::IsWindow(m_tooltipWindow))
        ::SendMessageW(m_tooltipWindow, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(message));
    return 0;
}

void PaintManager::OnDestroyMessage(HWND window)
{
    if (window == m_window)
        DestroyData();
}

int PaintManager::OnMouseMove(UINT flags, CPoint point)
{
    // Windows drops a tracking request once it has reported the leave, so OnMouseLeave clears the
    // flag and the next move asks again.
    if (!m_mouseTracking) {
        TRACKMOUSEEVENT track { sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_HOVER, m_window, HoverTime };
        m_mouseTracking = ::TrackMouseEvent(&track) ? 1 : 0;
    }
    // A press on a drag-enabled control arms a drag; the next move that stays near starts it. A
    // move report without a move (one comes with a button going up) is no move.
    if (m_dragArmed && (flags & MK_LBUTTON) && (point.x != m_dragX || point.y != m_dragY)) {
        // Being within 2 pixels on one axis is enough. From a press at (100, 50), a move to (130,
        // 51) starts the drag; a move to (110, 60) does not, and (110, 60) becomes the new
        // reference point.
        if (std::abs(point.x - m_dragX) <= 2 || std::abs(point.y - m_dragY) <= 2) {
            StartDrag();
            // The drag loop has run to its end by now, so the point is out of date and must not be
            // used to find a hover control.
            return 1;
        }
        m_dragX = point.x;
        m_dragY = point.y;
    }
    if (m_hoverControl) {
        if (m_hoverControl->PtInRect(point) && m_hoverControl->OnCheckMouseResponse(flags, point) && m_mouseTracking) {
            m_hoverControl->OnMouseMove(flags, point);
            return 1;
        }
        ClearTooltip();
    }
    // While the button is down the pressed control stays the hover control even with the pointer
    // outside it, so that it also gets the release.
    if (m_buttonDown)
        return 1;
    // Without tracking no leave message would come to clear the hover, so none is kept.
    if (!m_mouseTracking) {
        m_hoverControl = nullptr;
        return 1;
    }
    MControl* hover = nullptr;
    {
        CriticalSectionLock guard(&m_controlLock);
        for (MControl* control : m_controls) {
            // Every control hears of the move, including the one just left, which can thereby drop
            // its highlight.
            control->OnMouseMove(flags, point);
            if (control->PtInRect(point) && control->GetRresponse())
                hover = control;
        }
    }
    m_hoverControl = hover;
    return 1;
}

int PaintManager::OnMouseLeave(UINT, LPARAM)
{
    ClearTooltip();
    m_mouseTracking = 0;
    DisarmDrag();
    // A pressed control keeps its hover until the button goes up; EndMouseButton then clears it if
    // the pointer is outside.
    if (m_buttonDown)
        return 1;
    if (MControl* hover = m_hoverControl) {
        hover->OnMouseMove(0, Nowhere);
        m_hoverControl = nullptr;
    }
    m_buttonDown = 0;
    return 1;
}

// Finds the control a press belongs to, or null when there is none, it is hidden or it does not
// respond at that point. Focus is taken from the old control here, but giving it to the new one is
// left to the caller.
MControl* PaintManager::PressedControl(UINT flags, CPoint point)
{
    // A leave or a lost activation (a modal dialog disables the window) dropped the hover; a press where the
    // pointer stayed since comes with no move, so it finds its control as a move there would.
    if (!m_mouseTracking)
        OnMouseMove(flags, point);
    if (m_focusControl != m_hoverControl) {
        if (m_focusControl)
            m_focusControl->SetControlFocus(0);
        m_focusControl = nullptr;
    }
    MControl* hover = m_hoverControl;
    if (hover && hover->IsVisible() && hover->GetRresponse() && hover->PtInRect(point)
        && hover->OnCheckMouseResponse(flags, point))
        return hover;
    return nullptr;
}

int PaintManager::OnLButtonDown(UINT flags, CPoint point)
{
    MControl* hover = PressedControl(flags, point);
    if (hover) {
        if (hover->IsDragDrop() && hover->IsEnabled()) {
            // Frees the picture of an earlier press before m_dragBitmap is overwritten below.
            DisarmDrag();
            m_dragArmed = 1;
            m_dragX = point.x;
            m_dragY = point.y;
            m_dragBitmap = hover->GetControlDropBitmap();
        }
        m_buttonDown = 1;
        m_focusControl = hover;
        int result = hover->OnLButtonDown(flags, point);
        // The handler may have removed the control, which clears the hover pointer.
        if (!m_captured && (!m_hoverControl || m_hoverControl->OnCheckMouseResponse(flags, point))) {
            // With the capture, the button-up reaches this window even when the pointer has left
            // it by then.
            SetCapture();
            m_captured = 1;
            return 1;
        }
        if (result)
            return 1;
    }
    // Reached when no control took the press. The system moves a window by its caption itself once
    // it gets WM_NCLBUTTONDOWN with HTCAPTION, and it needs the mouse free of any capture to do
    // so.
    if (m_windowDrag && m_captionRect.PtInRect(point)) {
        ReleaseCapture();
        // The move starts from where the pointer is on the screen.
        POINT screen = point;
        ::ClientToScreen(m_window, &screen);
        SendMessageW(WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION),
            MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    }
    return 1;
}

int PaintManager::OnRButtonDown(UINT flags, CPoint point)
{
    MControl* hover = PressedControl(flags, point);
    if (hover) {
        m_focusControl = hover;
        hover->OnRButtonDown(flags, point);
        // Unlike a left press, this takes no capture once the handler has removed the control, and
        // it does not set m_buttonDown.
        if (!m_captured && m_hoverControl && m_hoverControl->OnCheckMouseResponse(flags, point)) {
            SetCapture();
            m_captured = 1;
        }
    }
    return 1;
}

void PaintManager::EndMouseButton(UINT flags, CPoint point, bool left)
{
    if (m_captured) {
        ReleaseCapture();
        m_captured = 0;
    }
    // State is reset before the control's handler runs, because the handler may open a dialog or
    // send further mouse messages.
    m_buttonDown = 0;
    if (left)
        DisarmDrag();
    MControl* hover = m_hoverControl;
    if (!hover)
        return;
    if (!hover->IsVisible() || !hover->GetRresponse()) {
        m_hoverControl = nullptr;
        return;
    }
    // Copied beforehand, as the handler may remove the control and the rectangle is needed after
    // it.
    CRect rect = hover->GetRect();
    if (left)
        hover->OnLButtonUp(flags, point);
    else
        hover->OnRButtonUp(flags, point);
    if (!rect.PtInRect(point))
        m_hoverControl = nullptr;
}

int PaintManager::OnLButtonUp(UINT flags, CPoint point)
{
    EndMouseButton(flags, point, true);
    return 1;
}

int PaintManager::OnRButtonUp(UINT flags, CPoint point)
{
    EndMouseButton(flags, point, false);
    return 1;
}

int PaintManager::OnLButtonDblClk(UINT flags, CPoint point)
{
    // Windows sends this in place of the second button-down, so no button state or capture is set;
    // only the hover is checked, as in EndMouseButton.
    MControl* hover = m_hoverControl;
    if (!hover)
        return 1;
    if (!hover->IsVisible() || !hover->GetRresponse()) {
        m_hoverControl = nullptr;
        return 1;
    }
    CRect rect = hover->GetRect();
    hover->OnLButtonDblClk(flags, point);
    if (!rect.PtInRect(point))
        m_hoverControl = nullptr;
    return 1;
}

int PaintManager::OnMouseWheel(UINT, short delta, CPoint screenPoint)
{
    CPoint point = screenPoint;
    ::ScreenToClient(m_window, &point);
    // One wheel notch is 120. A delta of 240 gives two steps in direction 0, -120 gives one step
    // in direction 1, and 60 gives no step, so the result is 0.
    int steps = delta / 120;
    UINT direction = steps <= 0 ? 1 : 0;
    int handled = 0;
    for (int step = 0; step < std::abs(steps); ++step) {
        // The hover control has first claim on every notch. If it declines, for instance at the
        // end of its range, the list is asked in order and the first taker ends the search for
        // that notch.
        if (m_hoverControl && m_hoverControl->OnScroll(1, direction, point)) {
            handled = 1;
            continue;
        }
        CriticalSectionLock guard(&m_controlLock);
        for (MControl* control : m_controls) {
            if (control->OnScroll(1, direction, point)) {
                handled = 1;
                break;
            }
        }
    }
    return handled;
}

int PaintManager::OnKeyDown(UINT key, LPARAM)
{
    UINT modifiers = ModifierCode();
    // Keys go to the control under the pointer first, then to the list until one takes the key.
    if (m_hoverControl && m_hoverControl->OnKeyDown(key, 1, modifiers))
        return 1;
    CriticalSectionLock guard(&m_controlLock);
    for (MControl* control : m_controls) {
        if (control->OnKeyDown(key, 1, modifiers))
            break;
    }
    return 1;
}

int PaintManager::OnNcActivate(int active)
{
    if (!active) {
        // The flag is cleared so that the next press looks up its control again through
        // PressedControl, even if the pointer has not moved.
        m_mouseTracking = 0;
        m_captured = 0;
        DisarmDrag();
        MControl* hover = m_hoverControl;
        if (m_buttonDown) {
            m_buttonDown = 0;
            // A pressed control gets its release at a point outside itself, so it does not stay
            // pressed while the window is inactive.
            if (hover)
                hover->OnLButtonUp(0, Nowhere);
        } else if (hover) {
            hover->OnMouseMove(0, Nowhere);
        }
        m_hoverControl = nullptr;
    }
    CRect client;
    ::GetClientRect(m_window, &client);
    InvalidateArea(client);
    return 1;
}

int PaintManager::OnGetMinMaxInfo(MINMAXINFO* info)
{
    if (!info)
        return 1;
    // Limits of zero or less count as unset and leave the system's value in place.
    if (m_minCx > 0)
        info->ptMinTrackSize.x = m_minCx;
    if (m_minCy > 0)
        info->ptMinTrackSize.y = m_minCy;
    if (m_maxCx > 0) {
        info->ptMaxTrackSize.x = m_maxCx;
        info->ptMaxSize.x = m_maxCx;
    }
    if (m_maxCy > 0) {
        info->ptMaxTrackSize.y = m_maxCy;
        info->ptMaxSize.y = m_maxCy;
    }
    RECT work { 0, 0, 1280, 720 };
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        work = RECT { 0, 0, 1280, 720 };
    // A maximised window fills the work area and leaves the taskbar free: with a work area from
    // (60, 0) to (1920, 1080) it becomes 1860 by 1080, placed at x = 60.
    info->ptMaxSize.x = work.right - work.left;
    info->ptMaxSize.y = work.bottom - work.top;
    info->ptMaxPosition.x = work.left;
    info->ptMaxPosition.y = work.top;
    return 1;
}

int PaintManager::OnWindowPosChanged(WINDOWPOS* position)
{
    if (!m_window || !::IsWindow(m_window))
        return 1;
    ::SetWindowPos(m_window, nullptr, 0, 0, 0, 0,
        SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOSENDCHANGING);
    // SetWindowPos sends messages before it returns, and a handler may have destroyed the window,
    // so it is tested again.
    if (position && ::IsWindow(m_window)) {
        ::SendMessageW(
            m_window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(position->x), static_cast<WORD>(position->y)));
        ::SendMessageW(
            m_window, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(position->cx), static_cast<WORD>(position->cy)));
    }
    return 1;
}

int PaintManager::PostNcDestroy()
{
    DestroyData();
    return 1;
}

}
