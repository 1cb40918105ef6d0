#include "ui/controls/CNumberEditWnd.h"

#include "ui/controls/NumberEditBase.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/PaintManager.h"

namespace DUI {

namespace {
    constexpr UINT ReflectBase = 0x2000;
    constexpr UINT PrintMessage = 0x0317;
    constexpr UINT TextChangedCode = 26;
    constexpr UINT EditClosedCode = 29;
    constexpr COLORREF SystemColors = 0xFFFFFFFF;
}

CNumberEditWnd::CNumberEditWnd(NumberEditBase* owner)
    : m_owner(owner)
{
}

CNumberEditWnd::~CNumberEditWnd()
{
    if (m_backgroundBrush)
        ::DeleteObject(m_backgroundBrush);
}

LPCWSTR CNumberEditWnd::GetWindowClassName() const { return L"CNumberEditWnd"; }

LPCWSTR CNumberEditWnd::GetSuperClassName() const { return L"Edit"; }

void CNumberEditWnd::TakeText()
{
    if (!m_shown || !m_owner)
        return;
    CString text;
    GetWindowTextW(text);
    if (text == m_owner->GetTitleEx())
        return;
    m_owner->SetEditText(text.GetString());
    m_owner->Notify(TextChangedCode);
    m_owner->Repaint(RepaintContent);
}

LRESULT CNumberEditWnd::ColorQuery(WPARAM dc)
{
    if (!m_owner || m_owner->GetEditBKColor() == SystemColors)
        return 0;
    ::SetBkMode(reinterpret_cast<HDC>(dc), TRANSPARENT);
    ::SetTextColor(reinterpret_cast<HDC>(dc), m_owner->GetEditTextColor());
    if (!m_backgroundBrush)
        m_backgroundBrush = ::CreateSolidBrush(m_owner->GetEditBKColor());
    return reinterpret_cast<LRESULT>(m_backgroundBrush);
}

LRESULT CNumberEditWnd::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KILLFOCUS:
        if (m_owner)
            m_owner->Notify(EditClosedCode);
        ::DefWindowProcW(m_hWnd, message, wParam, lParam);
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
    case PrintMessage:
        if (m_owner && m_owner->GetManager() && m_owner->GetManager()->IsLayered())
            return 0;
        break;
    default:
        break;
    }
    return ::CallWindowProcW(m_OldWndProc, m_hWnd, message, wParam, lParam);
}

void CNumberEditWnd::OnDestroyMessage(HWND)
{
    if (m_owner) {
        m_owner->Repaint(RepaintContent);
        m_owner->SetEditWindow(nullptr);
    }
    if (m_backgroundBrush)
        ::DeleteObject(m_backgroundBrush);
    m_backgroundBrush = nullptr;
    delete this;
}

}
