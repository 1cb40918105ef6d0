#include "ui/controls/CEditWnd.h"

#include "ui/controls/MEdit.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/PaintManager.h"

namespace DUI {

namespace {
    constexpr UINT ReflectBase = 0x2000;
    constexpr UINT PrintMessage = 0x0317;
    constexpr UINT_PTR CaretTimerId = 6553;
    constexpr UINT EditKilledFocusCode = 29;
    constexpr UINT TextChangedCode = 26;
}

CEditWnd::~CEditWnd()
{
    if (m_backgroundBrush)
        ::DeleteObject(m_backgroundBrush);
}

LPCWSTR CEditWnd::GetWindowClassName() const { return L"EditWindow"; }

LPCWSTR CEditWnd::GetSuperClassName() const { return L"Edit"; }

void CEditWnd::TakeText()
{
    if (!m_ready || !m_owner)
        return;
    CString text;
    GetWindowTextW(text);
    if (text == m_owner->GetTitleEx())
        return;
    m_owner->SetEditText(text.GetString());
    if (MObject* parent = m_owner->GetParantObject()) {
        parent->OnBaseMessage(m_owner->GetControlID(), TextChangedCode, 0, 0);
        if (m_owner->IsVisible())
            parent->OnControlUpdate(m_owner->GetRect(), RepaintContent, m_owner);
    }
}

LRESULT CEditWnd::ColorQuery(WPARAM dc)
{
    if (!m_owner || m_owner->GetEditBKColor() == 0xFFFFFFFF)
        return 0;
    ::SetBkMode(reinterpret_cast<HDC>(dc), TRANSPARENT);
    ::SetTextColor(reinterpret_cast<HDC>(dc), m_owner->GetEditTextColor());
    if (!m_backgroundBrush)
        m_backgroundBrush = ::CreateSolidBrush(m_owner->GetEditBKColor());
    return reinterpret_cast<LRESULT>(m_backgroundBrush);
}

LRESULT CEditWnd::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KILLFOCUS:
        if (m_owner && m_owner->GetParantObject())
            m_owner->GetParantObject()->OnBaseMessage(m_owner->GetControlID(), EditKilledFocusCode, 0, 0);
        ::DefWindowProcW(m_hWnd, message, wParam, lParam);
        break;
    case WM_CHAR:
        if (m_owner && !m_owner->GetCharMessage())
            return 1;
        break;
    case WM_TIMER:
        if (wParam == CaretTimerId) {
            m_caretFlag = !m_caretFlag;
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
            return 0;
        }
        break;
    case PrintMessage:
        if (m_owner && m_owner->GetManager() && m_owner->GetManager()->IsLayered())
            return 0;
        break;
    case WM_COMMAND + ReflectBase:
        if (HIWORD(wParam) == EN_CHANGE)
            TakeText();
        else if (HIWORD(wParam) == EN_UPDATE)
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        break;
    case WM_CTLCOLOREDIT + ReflectBase:
    case WM_CTLCOLORSTATIC + ReflectBase:
        return ColorQuery(wParam);
    default:
        break;
    }
    return ::CallWindowProcW(m_OldWndProc, m_hWnd, message, wParam, lParam);
}

void CEditWnd::OnDestroyMessage(HWND)
{
    if (m_owner && m_owner->IsVisible() && m_owner->GetParantObject())
        m_owner->GetParantObject()->OnControlUpdate(m_owner->GetRect(), RepaintContent, m_owner);
    if (m_backgroundBrush)
        ::DeleteObject(m_backgroundBrush);
    m_backgroundBrush = nullptr;
    if (m_owner)
        m_owner->SetEditWindow(nullptr);
    delete this;
}

}
