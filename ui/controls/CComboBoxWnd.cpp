/*
 * Hosts one list in a popup and carries calls between it and the combo that is the popup's parent.
 * Rows and settings go down to the list, while the chosen row and the end of the window go up as
 * messages. The list exists only after InitUI has created it; before that AddItem returns -1 and
 * the other forwarding calls do nothing.
 */
#include "ui/controls/CComboBoxWnd.h"

#include "ui/controls/CComboBoxList.h"
#include "ui/core/ControlCodes.h"

namespace DUI {

namespace {

    constexpr COLORREF FillColor = 0xD1D1D1;
    constexpr COLORREF BorderColor = 0x969696;
    constexpr int ListInsetX = 3;
    constexpr int ListInsetY = 6;
    constexpr int BackgroundCorner = 6;

}

CComboBoxWnd::CComboBoxWnd() { m_paintManager.SetBackColor(FillColor, BorderColor); }

void CComboBoxWnd::InitUI(CRect client)
{
    m_paintManager.SetLayeredWindow(1);
    // The inset leaves the window's border visible around the list: a client area of 200 by 246
    // gives a list of 194 by 234.
    CRect rect(
        client.left + ListInsetX, client.top + ListInsetY, client.right - ListInsetX, client.bottom - ListInsetY);
    // The control is created by class name, so the cast checks its type and leaves m_list null on
    // a mismatch.
    m_list = dynamic_cast<CComboBoxList*>(
        m_paintManager.CreateControl(1, this, L"CComboBoxList", ListId, rect, L"", 1, 1));
    if (m_list)
        m_list->SetImage(L"img_list_bkg.png", 2);
}

void CComboBoxWnd::UISize(CRect) { }

LRESULT CComboBoxWnd::ReportToCombo(UINT code, WPARAM wParam, LPARAM lParam)
{
    // A parent that is missing or is no control gives null here, and the report is dropped with a
    // result of 0.
    auto* combo = dynamic_cast<MControl*>(m_parent);
    return combo ? combo->OnMessage(0, code, wParam, lParam) : 0;
}

LRESULT CComboBoxWnd::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam)
{
    // Only a finished choice from the list goes on to the combo. The result is then 1, whatever
    // the combo answers.
    if (id != ListId || code != NotifyActionDone)
        return 0;
    ReportToCombo(NotifyActionDone, wParam, lParam);
    return 1;
}

int CComboBoxWnd::OnDestroy()
{
    ReportToCombo(NotifyDropDownDestroyed, 0, 0);
    return 0;
}

int CComboBoxWnd::AddItem(const wchar_t* text, long data, const wchar_t* icon, Gdiplus::Color color)
{
    return m_list ? m_list->AddItem(text, data, icon, color) : -1;
}

void CComboBoxWnd::RepaintList()
{
    if (m_list && m_list->IsVisible())
        OnControlUpdate(m_list->GetRect(), RepaintContent, m_list);
}

void CComboBoxWnd::SetAlignment(UINT horizontal, UINT vertical)
{
    if (m_list)
        m_list->SetAlignment(horizontal, vertical);
}

void CComboBoxWnd::SetFont(const wchar_t* face, int size, Gdiplus::FontStyle style)
{
    if (m_list)
        m_list->SetFont(face, size, style);
}

void CComboBoxWnd::SetRowHeight(int height)
{
    if (m_list)
        m_list->SetRowHeight(height);
}

void CComboBoxWnd::SetBackImage(CString file)
{
    SetBackMode(BackModeFrame, BackgroundCorner);
    LoadBKImage(file);
}

void CComboBoxWnd::SetBackImage(UINT resourceId, CString resourceType)
{
    SetBackMode(BackModeFrame, BackgroundCorner);
    LoadBKImage(resourceId, resourceType);
}

CComboBoxList* CComboBoxWnd::GetList() const { return m_list; }

}
