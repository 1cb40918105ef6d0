/*
 * Hands a window's work to its own paint manager and leaves empty hooks for derived windows to
 * override. A window message goes to the handlers, the paint manager and the MWindow default in
 * that order, and stops at the first that answers. What the controls report comes back through the
 * MObject part: notifications reach the virtual OnMessage, update requests the paint manager.
 */
#include "ui/core/MPaintedWindow.h"

namespace DUI {

MPaintedWindow::MPaintedWindow(COLORREF colorKey)
    : m_colorKey(colorKey)
{
}

LRESULT MPaintedWindow::OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam)
{
    return OnMessage(id, code, wParam, lParam);
}

LRESULT MPaintedWindow::OnControlUpdate(CRect rect, int flag, MControl* control)
{
    return m_paintManager.OnControlUpdate(rect, flag, control);
}

LRESULT MPaintedWindow::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handler's answer counts even when it is 0, because the wrapper tells answered from
    // unanswered. The paint manager returns a bare result, so 0 from it sends the message on to
    // MWindow.
    if (auto answered = DispatchToHandlers(message, wParam, lParam))
        return *answered;
    if (LRESULT result = m_paintManager.OnWindowMessage(message, wParam, lParam))
        return result;
    return MWindow::OnWindowMessage(message, wParam, lParam);
}

void MPaintedWindow::OnDestroyMessage(HWND window)
{
    // Only the window the paint manager works for takes its data down; PostNcDestroy follows
    // either way.
    if (window && window == m_paintManager.GetPaintWnd())
        m_paintManager.DestroyData();
    PostNcDestroy();
}

void MPaintedWindow::InitUI(CRect) { }
void MPaintedWindow::UISize(CRect) { }
LRESULT MPaintedWindow::OnMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }

MControl* MPaintedWindow::CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b)
{
    // The leading 0, against 1 in CreateControl, is the only difference between the two calls.
    return m_paintManager.CreateControl(0, this, className, id, rect, title, a, b);
}

MControl* MPaintedWindow::CreateControl(
    const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b)
{
    return m_paintManager.CreateControl(1, this, className, id, rect, title, a, b);
}

MControl* MPaintedWindow::GetControl(UINT id) { return m_paintManager.GetControl(id); }

int MPaintedWindow::LoadBKImage(CString file) { return m_paintManager.LoadBKImage(file); }

int MPaintedWindow::LoadBKImage(UINT resourceId, CString resourceType)
{
    return m_paintManager.LoadBKImage(resourceId, resourceType);
}

void MPaintedWindow::SetBackMode(enumBackMode mode, int corner) { m_paintManager.SetBackMode(mode, corner); }

void MPaintedWindow::SetScrollResID(UINT vertical, UINT horizontal)
{
    m_paintManager.SetScrollResID(vertical, horizontal);
}

void MPaintedWindow::SetLayeredWindow(int layered) { m_paintManager.SetLayeredWindow(layered); }

void MPaintedWindow::SetupBackTranslucent()
{
    // Opacity wins over the colour key, and 255 and 0xFFFFFF mean not set. With opacity 200 and
    // key 0xF1F1F1 the window is blended at 200 and the key is ignored.
    if (m_opacity != 255) {
        // The layered attributes need a window that already has WS_EX_LAYERED, so the style comes
        // first.
        ModifyExStyle(0, WS_EX_LAYERED);
        ::SetLayeredWindowAttributes(m_hWnd, 0, static_cast<BYTE>(m_opacity), LWA_ALPHA);
    } else if (m_colorKey != 0xFFFFFF) {
        ModifyExStyle(0, WS_EX_LAYERED);
        ::SetLayeredWindowAttributes(m_hWnd, m_colorKey, 255, LWA_COLORKEY);
    }
}

PaintManager& MPaintedWindow::GetPaintManager() { return m_paintManager; }

}
