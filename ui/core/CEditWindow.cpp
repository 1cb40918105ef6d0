#include "ui/core/CEditWindow.h"

#include "ui/core/ControlCodes.h"
#include "ui/core/MControlFont.h"
#include "ui/core/PaintManager.h"

#include <cwchar>

namespace DUI {

namespace {
    constexpr UINT ReflectBase = 0x2000;
    constexpr UINT PrintMessage = 0x0317;
    constexpr UINT TitleChangedCode = 26;

    bool OwnerIsLayered(MControlFont* owner)
    {
        return owner && owner->GetManager() && owner->GetManager()->IsLayered();
    }
}

CEditWindow::CEditWindow() = default;

CEditWindow::~CEditWindow()
{
    if (m_backgroundBrush)
        ::DeleteObject(m_backgroundBrush);
    if (m_font)
        ::DeleteObject(m_font);
}

LPCWSTR CEditWindow::GetWindowClassName() const { return L"EditWindow"; }

LPCWSTR CEditWindow::GetSuperClassName() const { return L"Edit"; }

void CEditWindow::ShowEdit(MControlFont* owner, CRect rect)
{
    m_owner = owner;
    if (!owner)
        return;
    if (rect.IsRectEmpty()) {
        CRect row = owner->GetRect();
        int fontSize = owner->GetFontWidth();
        rect.left = row.left + 6;
        rect.right = row.right - 6;
        rect.top = row.top + (row.Height() - fontSize - 2) / 2;
        rect.bottom = rect.top + fontSize + 2;
    }
    PaintManager* manager = owner->GetManager();
    HWND paintWindow = manager ? manager->GetPaintWnd() : nullptr;
    DWORD style = WS_CHILD | ES_AUTOHSCROLL;
    if (OwnerIsLayered(owner)) {
        RECT screen {};
        ::GetWindowRect(paintWindow, &screen);
        rect.OffsetRect(screen.left, screen.top);
        style = WS_POPUP | WS_VISIBLE | ES_AUTOHSCROLL;
    }
    UINT horizontal = 0;
    UINT vertical = 0;
    owner->GetAlignment(horizontal, vertical);
    if (horizontal & 1)
        style |= ES_CENTER;
    else if (horizontal & 2)
        style |= ES_RIGHT;
    if (m_password)
        style |= ES_PASSWORD;
    if (!Create(paintWindow, L"", style, 0, rect))
        return;

    SendMessageW(WM_SETFONT, reinterpret_cast<WPARAM>(GetEditFont()), 1);
    SendMessageW(EM_LIMITTEXT, static_cast<WPARAM>(m_textLimit), 0);
    if (m_password)
        SendMessageW(EM_SETPASSWORDCHAR, m_passwordChar, 0);
    SetWindowTextW(owner->GetControlTitle().GetString());
    SendMessageW(EM_SETMODIFY, FALSE, 0);
    SendMessageW(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    EnableWindow(owner->IsEnabled());
    SendMessageW(EM_SETREADONLY, m_readOnly == 1, 0);
    if (m_numberOnly)
        ModifyStyle(0, ES_NUMBER);
    MWindow::ShowWindow(SW_SHOWNOACTIVATE);
    SetFocus();
    SendMessageW(EM_SETSEL, 0, -1);
    m_ready = 1;
}

int CEditWindow::SetColors(COLORREF background, COLORREF text)
{
    m_backgroundColor = background;
    m_textColor = text;
    return 1;
}

HFONT CEditWindow::GetEditFont()
{
    if (m_font || !m_owner)
        return m_font;
    LOGFONTW font {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    std::wcsncpy(font.lfFaceName, m_owner->GetTextFont().GetString(), LF_FACESIZE - 1);
    font.lfFaceName[LF_FACESIZE - 1] = 0;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfHeight = m_owner->GetFontWidth() + 6;
    Gdiplus::FontStyle fontStyle = m_owner->GetFontStyle();
    if (fontStyle & Gdiplus::FontStyleBold)
        font.lfWeight += 700;
    font.lfUnderline = (fontStyle & Gdiplus::FontStyleUnderline) ? 1 : 0;
    font.lfItalic = (fontStyle & Gdiplus::FontStyleItalic) ? 1 : 0;
    m_font = ::CreateFontIndirectW(&font);
    return m_font;
}

void CEditWindow::RepaintOwner()
{
    if (m_owner && m_owner->IsVisible() && m_owner->GetParantObject())
        m_owner->GetParantObject()->OnControlUpdate(m_owner->GetRect(), RepaintContent, m_owner);
}

int CEditWindow::CommitText()
{
    if (!m_ready || !m_owner)
        return 0;
    CString text;
    GetWindowTextW(text);
    if (text != m_owner->GetControlTitle()) {
        m_owner->ClearGDIFont();
        m_owner->SetControlTitle(text.GetString());
        RepaintOwner();
        if (MObject* parent = m_owner->GetParantObject())
            parent->OnBaseMessage(m_owner->GetControlID(), TitleChangedCode, 0, 0);
        RepaintOwner();
    }
    return 1;
}

LRESULT CEditWindow::ColorQuery(WPARAM dc)
{
    if (m_backgroundColor == static_cast<COLORREF>(-1))
        return 0;
    ::SetBkMode(reinterpret_cast<HDC>(dc), TRANSPARENT);
    ::SetTextColor(reinterpret_cast<HDC>(dc), m_textColor & 0xFFFFFF);
    if (!m_backgroundBrush)
        m_backgroundBrush = ::CreateSolidBrush(m_backgroundColor);
    return reinterpret_cast<LRESULT>(m_backgroundBrush);
}

LRESULT CEditWindow::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND + ReflectBase:
        if (HIWORD(wParam) == EN_CHANGE)
            CommitText();
        else if (HIWORD(wParam) == EN_UPDATE)
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        break;
    case WM_CTLCOLOREDIT + ReflectBase:
    case WM_CTLCOLORSTATIC + ReflectBase:
        return ColorQuery(wParam);
    case PrintMessage:
        if (OwnerIsLayered(m_owner))
            return 0;
        break;
    default:
        break;
    }
    return ::CallWindowProcW(m_OldWndProc, m_hWnd, message, wParam, lParam);
}

void CEditWindow::OnDestroyMessage(HWND)
{
    RepaintOwner();
    if (m_backgroundBrush)
        ::DeleteObject(m_backgroundBrush);
    m_backgroundBrush = nullptr;
    if (m_ownerPointer)
        *m_ownerPointer = nullptr;
    delete this;
}

}
