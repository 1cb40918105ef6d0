/*
 * Runs an edit box over a control that shows text, so that its title can be changed in place.
 * ShowEdit creates and fills the window for an owner, StartEdit shows it and gives it the focus,
 * and Confirm or Cancel ends the edit by giving the focus back. CommitText writes a changed text
 * to the owner and tells the owner's parent. The password, read-only, number and limit settings
 * are read by ShowEdit, so they have to be set before it.
 */
#include "ui/core/CEditWindow.h"

#include "ui/core/ControlCodes.h"
#include "ui/core/MControlFont.h"
#include "ui/core/PaintManager.h"

#include <cwchar>

namespace DUI {

namespace {
    constexpr UINT TitleChangedCode = 26;
    constexpr COLORREF TextColorMask = 0xFFFFFF;
}

CEditWindow::CEditWindow() = default;

CEditWindow::~CEditWindow()
{
    if (m_font)
        ::DeleteObject(m_font);
}

LPCWSTR CEditWindow::GetWindowClassName() const { return L"EditWindow"; }

MControl* CEditWindow::EditedControl() const { return m_owner; }

// A null owner only clears the stored one. An empty rectangle asks for a place worked out from the
// owner's row.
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
        // Centres a box two pixels higher than the font: a row from 100 to 130 with font size 14
        // gives 107 to 123.
        rect.top = row.top + (row.Height() - fontSize - 2) / 2;
        rect.bottom = rect.top + fontSize + 2;
    }
    PaintManager* manager = owner->GetManager();
    HWND paintWindow = manager ? manager->GetPaintWnd() : nullptr;
    DWORD style = WS_CHILD | ES_AUTOHSCROLL;
    // Over a layered window the edit is a popup, which is placed in screen coordinates, so the
    // rectangle is moved by the window's position. A child keeps the window's own coordinates.
    if (manager && manager->IsLayered()) {
        RECT screen {};
        ::GetWindowRect(paintWindow, &screen);
        rect.OffsetRect(screen.left, screen.top);
        style = WS_POPUP | WS_VISIBLE | ES_AUTOHSCROLL;
    }
    UINT horizontal = 0;
    UINT vertical = 0;
    owner->GetAlignment(horizontal, vertical);
    // The centre bit wins if both bits are set.
    if (horizontal & 1)
        style |= ES_CENTER;
    else if (horizontal & 2)
        style |= ES_RIGHT;
    if (m_password)
        style |= ES_PASSWORD;
    if (!CreateEdit(paintWindow, style, rect, GetEditFont(), m_textLimit))
        return;
    if (m_password)
        SendMessageW(EM_SETPASSWORDCHAR, m_passwordChar, 0);
    FillEdit(owner->GetControlTitle());
    EnableWindow(owner->IsEnabled());
    // Only the exact value 1 makes the edit read-only.
    SendMessageW(EM_SETREADONLY, m_readOnly == 1, 0);
    if (m_numberOnly)
        ModifyStyle(0, ES_NUMBER);
    OpenEdit();
    // Set last, because CommitText does nothing while this is zero and must not run on a
    // half-filled edit.
    m_ready = 1;
}

void CEditWindow::StartEdit(const CString& text)
{
    m_cancelled = false;
    SetWindowTextW(text.GetString());
    ShowWindow(SW_SHOW);
    // Selecting from the text's length to the end selects nothing and leaves the caret behind the
    // last character.
    SendMessageW(EM_SETSEL, static_cast<WPARAM>(text.GetLength()), -1);
    SetFocus();
}

void CEditWindow::EndEdit()
{
    ReturnFocus();
    if (m_owner)
        m_owner->SetControlFocus(0);
}

bool CEditWindow::Confirm()
{
    if (!m_owner || !IsWindowVisible())
        return false;
    EndEdit();
    return true;
}

bool CEditWindow::Cancel()
{
    if (!m_owner || !IsWindowVisible())
        return false;
    // Marked before the focus moves, so the mark already stands when the edit loses it.
    m_cancelled = true;
    EndEdit();
    return true;
}

int CEditWindow::SetColors(COLORREF background, COLORREF text)
{
    m_backgroundColor = background;
    m_textColor = text;
    return 1;
}

// Made from the owner's font on first use and kept until the destructor deletes it; later calls
// return the same handle.
HFONT CEditWindow::GetEditFont()
{
    if (m_font || !m_owner)
        return m_font;
    LOGFONTW font {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    std::wcsncpy(font.lfFaceName, m_owner->GetTextFont().GetString(), LF_FACESIZE - 1);
    // A name that fills the buffer is copied without an end mark, so the last place is always
    // closed here.
    font.lfFaceName[LF_FACESIZE - 1] = 0;
    font.lfCharSet = DEFAULT_CHARSET;
    // The characters as large as the owner's own text, so that the edit's line fits where that text stands.
    font.lfHeight = -m_owner->GetFontWidth();
    Gdiplus::FontStyle fontStyle = m_owner->GetFontStyle();
    if (fontStyle & Gdiplus::FontStyleBold)
        font.lfWeight += 700;
    font.lfUnderline = (fontStyle & Gdiplus::FontStyleUnderline) ? 1 : 0;
    font.lfItalic = (fontStyle & Gdiplus::FontStyleItalic) ? 1 : 0;
    m_font = ::CreateFontIndirectW(&font);
    return m_font;
}

// Returns 1 even when the text is unchanged; the title, the repaints and the message to the parent
// are skipped then.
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
        // Repaints again because the parent's handler has run since the first repaint.
        RepaintOwner();
    }
    return 1;
}

void CEditWindow::TakeText() { CommitText(); }

bool CEditWindow::EditColors(COLORREF& background, COLORREF& text) const
{
    return ControlColors(m_backgroundColor, m_textColor & TextColorMask, background, text);
}

// Clears the variable registered through SetOwnerPointer, so its holder no longer points at this
// window. That variable must live as long as it is registered.
void CEditWindow::ReleaseOwner()
{
    if (m_ownerPointer)
        *m_ownerPointer = nullptr;
}

void CEditWindow::SetOwnerPointer(CEditWindow** ownerPointer) { m_ownerPointer = ownerPointer; }

MControlFont* CEditWindow::GetOwner() const { return m_owner; }

void CEditWindow::SetPassword(int password) { m_password = password; }

void CEditWindow::SetReadOnly(int readOnly) { m_readOnly = readOnly; }

void CEditWindow::SetNumberOnly(int numberOnly) { m_numberOnly = numberOnly; }

void CEditWindow::SetTextLimit(int limit) { m_textLimit = limit; }

void CEditWindow::SetPasswordChar(wchar_t character) { m_passwordChar = character; }

int CEditWindow::IsReady() const { return m_ready; }

}
