/*
 * Gives small pop-up windows their common behaviour: styling on creation, a rounded region that
 * follows the size, hiding on a timer or on loss of focus, and painting through one image with
 * per-pixel alpha. Messages go to the handlers first, and one that gets no answer there goes on to
 * the window's earlier procedure.
 */
#include "ui/core/MTipWindow.h"

#include "platform/gdi/Gdi.h"
#include "ui/core/MRender.h"
#include "ui/core/SkinnedWindowStyle.h"

namespace DUI {

LRESULT MTipWindow::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (auto answered = DispatchToHandlers(message, wParam, lParam))
        return *answered;
    return ::CallWindowProcW(m_OldWndProc, m_hWnd, message, wParam, lParam);
}

int MTipWindow::PreTranslateMessage(MSG*) { return 0; }

void MTipWindow::CloseWindow()
{
    // Posted, not sent, so the caller returns before the window starts to close.
    if (m_hWnd)
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

int MTipWindow::OnCreate(CREATESTRUCTW*)
{
    ApplySkinnedWindowStyle(m_hWnd, true);
    return 1;
}

int MTipWindow::OnSize(UINT, int, int)
{
    // A maximised window gets square corners, and a minimised one keeps the region it had.
    if (!::IsIconic(m_hWnd)) {
        SetupRegion(::IsZoomed(m_hWnd) ? 0 : 3);
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }
    return 1;
}

int MTipWindow::OnNcActivate(int) { return 1; }
int MTipWindow::OnSetFocus(MWindow*) { return 1; }
int MTipWindow::OnKillFocus(MWindow*) { return 1; }

void MTipWindow::SetBackMode(enumBackMode mode, int corner)
{
    m_BackMode = mode;
    m_nCorner = corner;
}

void MTipWindow::SetupRegion(int corner) { SetRoundWindowRegion(m_hWnd, corner); }

void MTipWindow::HideForFocusLoss(bool keptUp)
{
    if (!keptUp)
        ShowWindow(SW_HIDE);
    ::KillTimer(m_hWnd, HideTimer);
}

void MTipWindow::HideWhenTimerEnds(UINT timer)
{
    // Other timers of the window pass through here untouched. The timer is stopped at its first
    // tick, so it hides the window once.
    if (timer != HideTimer)
        return;
    ::KillTimer(m_hWnd, HideTimer);
    if (::IsWindowVisible(m_hWnd))
        ShowWindow(SW_HIDE);
}

void MTipWindow::PaintLayered(const std::function<void(HDC image, int width, int height)>& draw)
{
    // BeginPaint is needed even though its device context isn't drawn on: it validates the window,
    // and without it WM_PAINT would keep coming.
    PAINTSTRUCT paint {};
    ::BeginPaint(m_hWnd, &paint);
    RECT client {};
    ::GetClientRect(m_hWnd, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    HDC windowDC = ::GetDC(m_hWnd);
    HDC memory = ::CreateCompatibleDC(windowDC);
    BYTE* pixels = nullptr;
    // An empty client area yields no bitmap; the drawing is skipped but the clean-up below still
    // runs.
    HBITMAP bitmap = width > 0 && height > 0 ? MRender::CreateARGB32Bitmap(memory, width, height, &pixels) : nullptr;
    if (bitmap) {
        HGDIOBJ previous = ::SelectObject(memory, bitmap);
        draw(memory, width, height);
        // Layered, so that the X display shapes the window where no compositor runs.
        ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
        // UpdateLayeredWindow gets a null position below, so the window stays where it is and only
        // its size and picture change.
        SIZE size { width, height };
        POINT source { 0, 0 };
        BLENDFUNCTION blend { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
        ::UpdateLayeredWindow(m_hWnd, windowDC, nullptr, &size, memory, &source, 0, &blend, ULW_ALPHA);
        ::SelectObject(memory, previous);
        ::DeleteObject(bitmap);
    }
    ::DeleteDC(memory);
    ::ReleaseDC(m_hWnd, windowDC);
    ::EndPaint(m_hWnd, &paint);
}

}
